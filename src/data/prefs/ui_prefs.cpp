#include "data/prefs/ui_prefs.h"

#include "platform/platform_logging.h"
#include "platform/prefs_store.h"

#include <QDebug>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString bookLunarKey = u"lm2_book_lunar"_s;
const QString bookPastDaysKey = u"lm2_book_past_days"_s;
const QString bookHidePartnerKey = u"lm2_book_hide_partner"_s;
const QString bookCollapsedCountKey = u"lm2_book_collapsed_count"_s;
const QString cBookLunarKey = u"lm2_cbook_lunar"_s;
const QString cBookPastDaysKey = u"lm2_cbook_past_days"_s;
const QString cBookHidePartnerKey = u"lm2_cbook_hide_partner"_s;
const QString cBookCollapsedCountKey = u"lm2_cbook_collapsed_count"_s;
const QString bgPathKey = u"lm2_bg_path"_s;
const QString bgOpacityKey = u"lm2_bg_opacity"_s;
const QString bgEnabledKey = u"lm2_bg_enabled"_s;
const QString glassStrengthKey = u"lm2_glass_strength"_s;

// The settings offer 1 to 20 milestones on a collapsed card.
constexpr qint64 minCollapsedCount = 1;
constexpr qint64 maxCollapsedCount = 20;
constexpr qint64 maxGlassStrength = 2;

// The ranges load() brings stored values into; the setters apply them too, so that a value
// reads back after a restart as it was set.
int clampedGlassStrength(qint64 strength) { return int(qBound(qint64(0), strength, maxGlassStrength)); }
int clampedCollapsedCount(qint64 count) { return int(qBound(minCollapsedCount, count, maxCollapsedCount)); }
// Nothing for NaN, which has no place in the range.
std::optional<double> clampedOpacity(double opacity)
{
    if (std::isnan(opacity))
        return std::nullopt;
    return qBound(0.0, opacity, 1.0);
}

// Applies a stored value to a field; a value of the wrong type leaves the field as it is.
template <typename T, typename Apply>
void take(const PrefsRead<T>& read, const QString& key, Apply apply)
{
    if (read.isWrongType())
        qCWarning(lcPlatform) << "ignoring the preference" << key << "stored with another type";
    else if (read.hasValue())
        apply(read.value());
}

} // namespace

UiPrefs::UiPrefs(PrefsStore& store, QObject* parent) : QObject(parent), _store(store) {}

void UiPrefs::load()
{
    const auto flag
        = [this](const QString& key, bool& field) { take(_store.flag(key), key, [&](bool on) { field = on; }); };
    const auto count = [this](const QString& key, int& field) {
        take(_store.integer(key), key, [&](qint64 n) { field = clampedCollapsedCount(n); });
    };
    flag(bookLunarKey, _bookLunar);
    flag(bookPastDaysKey, _bookPastDays);
    flag(bookHidePartnerKey, _bookHidePartner);
    count(bookCollapsedCountKey, _bookCollapsedCount);
    flag(cBookLunarKey, _cBookLunar);
    flag(cBookPastDaysKey, _cBookPastDays);
    flag(cBookHidePartnerKey, _cBookHidePartner);
    count(cBookCollapsedCountKey, _cBookCollapsedCount);
    take(_store.text(bgPathKey), bgPathKey, [this](const QString& path) { _bgPath = path; });
    take(_store.number(bgOpacityKey), bgOpacityKey,
         [this](double opacity) { _bgOpacity = clampedOpacity(opacity).value_or(_bgOpacity); });
    take(_store.integer(glassStrengthKey), glassStrengthKey,
         [this](qint64 strength) { _glassStrength = clampedGlassStrength(strength); });
    flag(bgEnabledKey, _bgEnabled);
    emit changed();
}

void UiPrefs::setFlag(bool& field, bool on, const QString& key)
{
    field = on;
    emit changed();
    _store.setFlag(key, on);
}

void UiPrefs::setInt(int& field, int count, const QString& key)
{
    if (count == field)
        return;
    field = count;
    emit changed();
    _store.setInteger(key, count);
}

void UiPrefs::setBookLunar(bool on) { setFlag(_bookLunar, on, bookLunarKey); }
void UiPrefs::setBookPastDays(bool on) { setFlag(_bookPastDays, on, bookPastDaysKey); }
void UiPrefs::setBookHidePartner(bool on) { setFlag(_bookHidePartner, on, bookHidePartnerKey); }
void UiPrefs::setCBookLunar(bool on) { setFlag(_cBookLunar, on, cBookLunarKey); }
void UiPrefs::setCBookPastDays(bool on) { setFlag(_cBookPastDays, on, cBookPastDaysKey); }
void UiPrefs::setCBookHidePartner(bool on) { setFlag(_cBookHidePartner, on, cBookHidePartnerKey); }
void UiPrefs::setBgEnabled(bool on) { setFlag(_bgEnabled, on, bgEnabledKey); }

void UiPrefs::setBookCollapsedCount(int count)
{
    setInt(_bookCollapsedCount, clampedCollapsedCount(count), bookCollapsedCountKey);
}

void UiPrefs::setCBookCollapsedCount(int count)
{
    setInt(_cBookCollapsedCount, clampedCollapsedCount(count), cBookCollapsedCountKey);
}

void UiPrefs::setGlassStrength(int strength)
{
    setInt(_glassStrength, clampedGlassStrength(strength), glassStrengthKey);
}

void UiPrefs::setBgPath(const QString& path)
{
    if (path == _bgPath)
        return;
    _bgPath = path;
    emit changed();
    _store.setText(bgPathKey, path);
}

void UiPrefs::setBgOpacity(double opacity)
{
    const std::optional<double> clamped = clampedOpacity(opacity);
    if (!clamped || *clamped == _bgOpacity)
        return;
    _bgOpacity = *clamped;
    emit changed();
    _store.setNumber(bgOpacityKey, _bgOpacity);
}

} // namespace veyra
