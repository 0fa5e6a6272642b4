/*
 * Holds a working copy of one milestone between load() and save() or deleteMilestone(). load()
 * fills the fields and records a signature of them. Controls then change the fields, mostly
 * through _select(), and emit the one changed signal that makes the derived texts, cells and
 * preview be read again. Picks made from lists and lunar dates are checked before _select() runs,
 * so a refused value causes neither a haptic nor a signal. finish(), save() and deleteMilestone()
 * clear _open, after which _select() and pickDate() do nothing until the next load().
 */
#include "milestones/milestone_edit_form.h"

#include "data/app_store.h"
#include "data/colors.h"
#include "data/milestone_icons.h"
#include "milestones/milestone_choices.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/lunar.h"
#include "util/today_source.h"

#include <QVariantMap>

#include <algorithm>
#include <cstdlib>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

// A key of three "-"-separated whole numbers as a day; invalid for anything else.
QDate parseKey(const QString& text)
{
    // Unpadded parts are accepted, so "2026-3-8" reads as 8 March 2026. A date that does not
    // exist, such as "2026-2-30", has three good numbers but still gives an invalid QDate.
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return {};
    bool yearOk = false, monthOk = false, dayOk = false;
    const QDate day(parts[0].toInt(&yearOk), parts[1].toInt(&monthOk), parts[2].toInt(&dayOk));
    return yearOk && monthOk && dayOk ? day : QDate();
}

QString fullDate(QDate day) { return u"%1年%2月%3日"_s.arg(day.year()).arg(day.month()).arg(day.day()); }

} // namespace

// An open sheet keeps what was typed; its preview counts from the new day.
MilestoneEditForm::MilestoneEditForm(QObject* parent) : QObject(parent)
{
    TodaySource::follow(this, &MilestoneEditForm::changed);
}

AppStore* MilestoneEditForm::store() const { return _store; }

void MilestoneEditForm::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    emit storeChanged();
}

bool MilestoneEditForm::load(const QString& milestoneId)
{
    // A new milestone starts today, without a repeat, and with one reminder of offset 0. Members
    // not named here keep the defaults of Milestone.
    Milestone start{.date = dateKey(today()),
                    .color = defaultColor,
                    .repeat = milestone_repeat::none,
                    .icon = milestoneIconKeys().front(),
                    .reminds = {0}};
    if (!milestoneId.isEmpty()) {
        const std::optional<Milestone> stored = _store ? _store->milestoneById(milestoneId) : std::nullopt;
        // Returning before any field is assigned leaves the form, including _open, exactly as it
        // was.
        if (!stored)
            return false;
        start = *stored;
    }
    _open = true;
    // An empty id stays empty here, which is what makes isEdit() false and sends save() down the
    // adding path.
    _editedId = milestoneId;
    _storedTitle = start.title;
    _title = start.title;
    _date = start.date;
    _repeat = start.repeat;
    _pinned = start.pinned;
    _color = start.color;
    _icon = start.icon;
    _reminds = start.reminds;
    _lunar = start.lunar;
    _lunarMonth = start.lunarMonth;
    _lunarDay = start.lunarDay;
    _lunarLeap = start.lunarLeap;
    _featured = start.featured;
    _plusOne = start.plusOne;
    _highlight = start.highlight;
    // The signature must be taken after the last field is set and before changed is emitted,
    // because dirty() compares against it as soon as bindings read it again.
    _initialSignature = signature();
    emit changed();
    return true;
}

void MilestoneEditForm::finish() { _open = false; }

// The change runs synchronously, so callers may capture their locals by reference. changed is
// emitted even when the new value equals the old one.
template <typename Change>
void MilestoneEditForm::_select(Change&& change)
{
    if (!_open)
        return;
    Haptics::current().selectionClick();
    change();
    emit changed();
}

void MilestoneEditForm::setTitle(const QString& title)
{
    // Typing gives no haptic, so this bypasses _select(). The equality test stops a text field
    // bound in both directions from setting off another round of signals.
    if (_title == title)
        return;
    _title = title;
    emit changed();
}

void MilestoneEditForm::setPinned(bool pinned)
{
    _select([&] { _pinned = pinned; });
}

void MilestoneEditForm::setFeatured(bool featured)
{
    _select([&] { _featured = featured; });
}

void MilestoneEditForm::setPlusOne(bool plusOne)
{
    _select([&] { _plusOne = plusOne; });
}

void MilestoneEditForm::setHighlight(bool highlight)
{
    _select([&] { _highlight = highlight; });
}

void MilestoneEditForm::chooseRepeat(const QString& key)
{
    const auto& choices = repeatChoices();
    // Only a listed key can be chosen, but load() makes no such check, so another stored key
    // survives until the user picks a repeat.
    if (std::none_of(choices.begin(), choices.end(), [&key](const RepeatChoice& choice) { return choice.key == key; }))
        return;
    _select([&] { _repeat = key; });
}

void MilestoneEditForm::chooseColor(const QString& hex)
{
    const auto& choices = milestoneColorChoices();
    if (std::none_of(choices.begin(), choices.end(), [&hex](const MilestoneColorChoice& c) { return c.hex == hex; }))
        return;
    _select([&] { _color = hex; });
}

void MilestoneEditForm::chooseIcon(const QString& key)
{
    if (!milestoneIconKeys().contains(key))
        return;
    _select([&] { _icon = key; });
}

void MilestoneEditForm::chooseRemindDays(int days)
{
    _select([&] { _reminds = {clampRemindDays(days)}; });
}

// Today itself counts as coming. Seen from 8 March 2026, the 15th of the eighth lunar month is
// still ahead on 25 September 2026, while the 1st of the first month passed on 17 February, so the
// answer comes from lunar year 2027.
std::optional<QDate> MilestoneEditForm::comingSolarDay(int month, int day, bool leap)
{
    // The search starts from the lunar year, which in January is still the one before the solar
    // year.
    const std::optional<LunarDate> now = Lunar::fromSolar(today());
    if (!now)
        return std::nullopt;
    const std::optional<QDate> thisYear = lunarToSolar(now->year, month, day, leap);
    if (thisYear && *thisYear >= today())
        return thisYear;
    // Also reached when this lunar year yields no such day, as can happen with a leap month. The
    // next year may yield none either, and callers then leave the form unchanged.
    return lunarToSolar(now->year + 1, month, day, leap);
}

void MilestoneEditForm::toggleLunar(bool lunar)
{
    if (!lunar) {
        // Only the flag is cleared. The solar day last worked out stays in _date, and the repeat
        // and the lunar month and day stay too.
        _select([&] { _lunar = false; });
        return;
    }
    const std::optional<LunarDate> now = Lunar::fromSolar(today());
    if (!now)
        return;
    const std::optional<QDate> solar = comingSolarDay(now->month, now->day, now->leap);
    if (!solar)
        return;
    // All lunar fields and the solar day change together before the single changed signal, so
    // bindings do not see a half-switched date.
    _select([&] {
        _lunar = true;
        _repeat = milestone_repeat::year;
        _lunarMonth = now->month;
        _lunarDay = now->day;
        _lunarLeap = now->leap;
        _date = dateKey(*solar);
    });
}

void MilestoneEditForm::chooseLunarDate(int month, int day)
{
    // The sign has to be read before std::abs() drops it: -4 means leap month 4, while 4 is the
    // ordinary month. Zero fails the range test below.
    const bool leap = month < 0;
    month = std::abs(month);
    if (month < 1 || month > 12 || day < 1 || day > 30)
        return;
    const std::optional<QDate> solar = comingSolarDay(month, day, leap);
    if (!solar)
        return;
    // The lunar flag and the repeat are left alone here; toggleLunar() is what sets them.
    _select([&] {
        _lunarMonth = month;
        _lunarDay = day;
        _lunarLeap = leap;
        _date = dateKey(*solar);
    });
}

void MilestoneEditForm::pickDate(const QString& key)
{
    const QDate day = dateFromKey(key);
    // The _open test is repeated here because this path does not go through _select(). Both ends
    // of the range are allowed, and they move with today.
    if (!_open || !day.isValid() || day < dateFromKey(datePickerFirst()) || day > dateFromKey(datePickerLast()))
        return;
    _date = dateKey(day);
    emit changed();
}

// The order of the tests decides the wording. A lunar label wins; then a weekly or monthly repeat
// hides the actual date, even when it is today. A day of 2026-03-08 reads "每月8号" with a monthly
// repeat, but "2026年3月8日" with a yearly one on any other day.
QString MilestoneEditForm::dateText() const
{
    if (_lunar) {
        const QString label = lunarLabelOf(_lunarMonth, _lunarDay, _lunarLeap);
        if (!label.isEmpty())
            return u"农历"_s + label;
    }
    const QDate day = parseKey(_date);
    if (!day.isValid())
        return u"选择日期"_s;
    if (_repeat == milestone_repeat::week)
        return u"每周"_s + weekdayCn(day);
    if (_repeat == milestone_repeat::month)
        return u"每月%1号"_s.arg(day.day());
    if (day == today())
        return u"今天 · "_s + monthDay(day);
    return fullDate(day);
}

QString MilestoneEditForm::repeatLabel() const { return veyra::repeatLabel(_repeat); }

QString MilestoneEditForm::remindValue() const
{
    return _reminds.isEmpty() ? u"不提醒"_s : u"提前 %1 天"_s.arg(_reminds.front());
}

QString MilestoneEditForm::featuredHint() const
{
    if (!_featured)
        return u"只在「查看全部」里显示"_s;
    // This must come before the yearly test, because toggleLunar() also sets the repeat to year
    // and the lunar wording would otherwise not be reached.
    if (_lunar)
        return u"按农历逐年推算"_s;
    if (_repeat == milestone_repeat::year)
        return u"按月日每年循环"_s;
    if (_repeat == milestone_repeat::month)
        return u"按号日每月循环"_s;
    if (_repeat == milestone_repeat::week)
        return u"按星期每周循环。"_s;
    return u"可选过去或未来的某一天。"_s;
}

QVariantList MilestoneEditForm::colorCells() const
{
    QVariantList cells;
    // Tracks whether a listed colour matched. The comparison is case-sensitive, so a stored
    // "9d2933" matches none of the twelve and adds a thirteenth cell.
    bool known = false;
    for (const MilestoneColorChoice& choice : milestoneColorChoices()) {
        const bool selected = choice.hex == _color;
        known = known || selected;
        cells.append(QVariantMap{{u"hex"_s, choice.hex},
                                 {u"name"_s, choice.name},
                                 {u"color"_s, colorFromHex(choice.hex)},
                                 {u"selected"_s, selected}});
    }
    if (!known)
        cells.append(QVariantMap{
            {u"hex"_s, QString()}, {u"name"_s, u"当前"_s}, {u"color"_s, colorFromHex(_color)}, {u"selected"_s, true}});
    return cells;
}

QVariantList MilestoneEditForm::iconCells() const
{
    QVariantList cells;
    for (const MilestoneIconChoice& choice : milestoneIconChoices())
        cells.append(QVariantMap{{u"key"_s, choice.key},
                                 {u"label"_s, choice.label},
                                 {u"icon"_s, choice.icon},
                                 {u"selected"_s, choice.key == _icon}});
    return cells;
}

QColor MilestoneEditForm::tint() const { return colorFromHex(_color); }

Milestone MilestoneEditForm::previewMilestone() const
{
    // featured is fixed to true whatever the switch says, and a new milestone gets a placeholder
    // id. The copy is built afresh on each call and is not written to the store.
    return Milestone{.id = isEdit() ? _editedId : u"preview"_s,
                     .title = previewTitle(),
                     .date = _date,
                     .pinned = _pinned,
                     .color = _color,
                     .repeat = _repeat,
                     .icon = _icon,
                     .reminds = _reminds,
                     .lunar = _lunar,
                     .lunarMonth = _lunarMonth,
                     .lunarDay = _lunarDay,
                     .lunarLeap = _lunarLeap,
                     .featured = true,
                     .plusOne = _plusOne,
                     .highlight = _highlight};
}

QString MilestoneEditForm::previewTitle() const
{
    const QString typed = _title.trimmed();
    if (!typed.isEmpty())
        return typed;
    // Clearing the name while editing shows the stored title again, although save() refuses a
    // blank one.
    return isEdit() && !_storedTitle.isEmpty() ? _storedTitle : u"未命名"_s;
}

QString MilestoneEditForm::previewIcon() const { return milestoneIcon(_icon); }

QString MilestoneEditForm::previewLine() const
{
    const Milestone preview = previewMilestone();
    QStringList parts{preview.occurrenceLabel()};
    // The reminder is recognised as absent by its text, so this literal must match the wording of
    // remindLabel() exactly.
    if (const QString remind = preview.remindLabel(); remind != u"不提醒"_s)
        parts.append(remind);
    return parts.join(u" · "_s);
}

QString MilestoneEditForm::previewDays() const { return previewMilestone().daysLabel(today()); }

QString MilestoneEditForm::saveLabel() const { return isEdit() ? u"保存"_s : u"添加"_s; }

// Flattens the editable values into one string for dirty(), so undoing a change by hand makes the
// form clean again. A field added to the form must be added here as well, or changing it will not
// count as unsaved.
QString MilestoneEditForm::signature() const
{
    // Sorting makes the order of offsets irrelevant: {7, 1} and {1, 7} give the same "1,7".
    QList<int> sorted = _reminds;
    std::sort(sorted.begin(), sorted.end());
    QStringList reminds;
    for (const int days : sorted)
        reminds.append(QString::number(days));
    return QStringList{_title,
                       _date,
                       _repeat,
                       flag(_pinned),
                       _color,
                       _icon,
                       reminds.join(u','),
                       flag(_lunar),
                       QString::number(_lunarMonth),
                       QString::number(_lunarDay),
                       flag(_lunarLeap),
                       flag(_featured),
                       flag(_plusOne),
                       flag(_highlight)}
        .join(u' ');
}

// Uses the title loaded from the store, not one typed since, so the question names the milestone
// as it is saved.
QString MilestoneEditForm::deleteQuestion() const { return u"「%1」将被移除"_s.arg(_storedTitle); }

int MilestoneEditForm::lunarPickerYear() const
{
    const std::optional<LunarDate> now = Lunar::fromSolar(today());
    // If today has no lunar date, the picker falls back to the solar year.
    return now ? now->year : today().year();
}

QString MilestoneEditForm::datePickerFirst() const { return dateKey(today().addYears(-100)); }
QString MilestoneEditForm::datePickerLast() const { return dateKey(today().addYears(10)); }

QString MilestoneEditForm::datePickerInitial() const
{
    const QDate day = parseKey(_date);
    return dateKey(day.isValid() ? day : today());
}

bool MilestoneEditForm::save()
{
    const QString title = _title.trimmed();
    // Ten characters is the length of a padded key such as "2026-03-08"; the unpadded "2026-3-8"
    // that parseKey() accepts has eight and is refused. On false the sheet stays open with its
    // values.
    if (!_open || !_store || title.isEmpty() || _date.size() != 10)
        return false;
    QList<int> reminds = _reminds;
    std::sort(reminds.begin(), reminds.end());
    if (!isEdit()) {
        const QDate day = dateFromKey(_date);
        if (!day.isValid())
            return false;
        // yearly is derived from the repeat key, so the two values agree in what is passed on.
        _store->addMilestone(day, title,
                             {.color = _color,
                              .icon = _icon,
                              .yearly = _repeat == milestone_repeat::year,
                              .repeat = _repeat,
                              .reminds = reminds,
                              .pinned = _pinned,
                              .lunar = _lunar,
                              .lunarMonth = _lunarMonth,
                              .lunarDay = _lunarDay,
                              .lunarLeap = _lunarLeap,
                              .featured = _featured,
                              .plusOne = _plusOne,
                              .highlight = _highlight});
    } else if (std::optional<Milestone> stored = _store->milestoneById(_editedId)) {
        // Starting from the freshly read record keeps any member the form does not handle as the
        // store has it now.
        stored->title = title;
        stored->date = _date;
        stored->repeat = _repeat;
        stored->pinned = _pinned;
        stored->color = _color;
        stored->icon = _icon;
        stored->reminds = reminds;
        stored->lunar = _lunar;
        stored->lunarMonth = _lunarMonth;
        stored->lunarDay = _lunarDay;
        stored->lunarLeap = _lunarLeap;
        stored->featured = _featured;
        stored->plusOne = _plusOne;
        stored->highlight = _highlight;
        _store->replaceMilestone(*stored);
    }
    // The form is closed before the signal, so a handler that calls save() again gets false
    // instead of storing twice.
    _open = false;
    emit closeRequested();
    return true;
}

void MilestoneEditForm::deleteMilestone()
{
    // A new milestone has no stored record, so there is nothing to remove and the sheet stays
    // open.
    if (!_open || !_store || !isEdit())
        return;
    _store->deleteMilestone(_editedId);
    _open = false;
    emit closeRequested();
}

} // namespace veyra
