/*
 * Holds the values being edited in a form and tells whether they differ from those it began with.
 * start() fills the fields directly, takes a snapshot and signals once. Each setter ignores an
 * equal value and otherwise emits the one shared signal, on which bindings to stored and derived
 * properties alike are read again.
 */
#include "components/entity_sheet_form.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace veyra {

namespace {

// WCAG 2.0 relative luminance of one sRGB channel.
double linearChannel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

} // namespace

EntitySheetForm::EntitySheetForm(QObject* parent) : QObject(parent) {}

void EntitySheetForm::start(const QString& name, const QString& color, const QStringList& palette, const QString& time,
                            bool shared, bool coEdit, bool reminder)
{
    _name = name;
    _color = !color.isEmpty() || palette.isEmpty() ? color : palette.first();
    _time = time;
    _shareMode = !shared ? ShareMode::off : coEdit ? ShareMode::coEdit : ShareMode::readOnly;
    _reminder = reminder;
    // Taken after the colour fallback and the share mode are settled, so a colour filled in from
    // the palette does not count as a change.
    _initial = current();
    emit changed();
}

void EntitySheetForm::setName(const QString& name)
{
    if (name == _name)
        return;
    _name = name;
    emit changed();
}

void EntitySheetForm::setColor(const QString& color)
{
    if (color == _color)
        return;
    _color = color;
    emit changed();
}

void EntitySheetForm::setTime(const QString& time)
{
    if (time == _time)
        return;
    _time = time;
    emit changed();
}

void EntitySheetForm::setTimeOfDay(int hour, int minute)
{
    // Pads both parts to two digits, so 7 and 5 give "07:05".
    setTime(u"%1:%2"_s.arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0')));
}

void EntitySheetForm::setShareMode(ShareMode mode)
{
    if (mode == _shareMode)
        return;
    _shareMode = mode;
    emit changed();
}

void EntitySheetForm::setReminder(bool reminder)
{
    if (reminder == _reminder)
        return;
    _reminder = reminder;
    emit changed();
}

bool EntitySheetForm::dirty() const
{
    Values now = current();
    Values initial = _initial;
    // Blanks around the name are not a change of its own.
    now.name = now.name.trimmed();
    // Only the copies are trimmed: "Milk" changed to "Milk " is not dirty, yet the field keeps the
    // blank as typed.
    initial.name = initial.name.trimmed();
    return !(now == initial);
}

QString EntitySheetForm::timeChipLabel() const { return _time.isEmpty() ? u"设置时间"_s : _time; }

QString EntitySheetForm::reminderChipLabel() const
{
    if (!_reminder)
        return u"打卡提醒"_s;
    // 20:00 stands in the label only; _time stays empty.
    return u"每日提醒 · "_s + (_time.isEmpty() ? u"20:00"_s : _time);
}

QString EntitySheetForm::duplicateMessage(bool taken) const
{
    return taken ? u"已有同名「"_s + trimmedName() + u"」"_s : QString();
}

bool EntitySheetForm::darkTickOn(const QString& hexColor)
{
    const QColor colour(u"#"_s + hexColor);
    const double luminance = 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF())
                             + 0.0722 * linearChannel(colour.blueF());
    // Luminance runs from 0 for black to 1 for white. Pure yellow gives 0.2126 + 0.7152 = 0.9278
    // and a dark tick, pure red only 0.2126 and a light one.
    return luminance > 0.6;
}

} // namespace veyra
