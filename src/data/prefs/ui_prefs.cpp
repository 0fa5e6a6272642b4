/*
 * Holds the interface preferences in memory, fills them from the store in load() and hands later
 * changes back to it. A setter brings its value into range where one applies, updates the field,
 * emits changed() and then starts the write, so listeners do not wait for storage and the write's
 * result is not used here. Loading and setting share the clamp helpers, which keeps the two paths
 * in agreement.
 */
#include "data/prefs/ui_prefs.h"

#include "platform/platform_logging.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace veyra {

namespace {

// The settings offer 1 to 20 milestones on a collapsed card.
constexpr qint64 minCollapsedCount = 1;
constexpr qint64 maxCollapsedCount = 20;
constexpr qint64 maxGlassStrength = 2;

// The ranges load() brings stored values into; the setters apply them too, so that a value
// reads back after a restart as it was set.
int clampedGlassStrength(qint64 strength) { return int(qBound(qint64(0), strength, maxGlassStrength)); }
// A count of 0 becomes 1 and 35 becomes 20. Clamping comes before the narrowing to int, so a huge
// stored number cannot wrap into the range.
int clampedCollapsedCount(qint64 count) { return int(qBound(minCollapsedCount, count, maxCollapsedCount)); }
// Nothing for NaN, which has no place in the range.
std::optional<double> clampedOpacity(double opacity)
{
    // NaN fails every ordered comparison, so it has to be caught before qBound, which works by
    // comparing.
    if (std::isnan(opacity))
        return std::nullopt;
    return qBound(0.0, opacity, 1.0);
}

// Applies a stored value to a field; a value of the wrong type leaves the field as it is.
template <typename T, typename Apply>
void take(const PrefsRead<T>& read, const QString& key, Apply apply)
{
    // An absent value takes neither branch: the field keeps what it had, without a warning.
    if (read.isWrongType())
        qCWarning(lcPlatform) << "ignoring the preference" << key << "stored with another type";
    else if (read.hasValue())
        apply(read.value());
}

} // namespace

UiPrefs::UiPrefs(PrefsStore& store, QObject* parent) : QObject(parent), _store(store) {}

void UiPrefs::load()
{
    // Capturing the field by reference works because take() calls the lambda before it returns.
    const auto flag
        = [this](const QString& key, bool& field) { take(_store.flag(key), key, [&](bool on) { field = on; }); };
    const auto count = [this](const QString& key, int& field) {
        take(_store.integer(key), key, [&](qint64 n) { field = clampedCollapsedCount(n); });
    };
    flag(prefsKeys::bookLunar, _bookLunar);
    flag(prefsKeys::bookPastDays, _bookPastDays);
    flag(prefsKeys::bookHidePartner, _bookHidePartner);
    count(prefsKeys::bookCollapsedCount, _bookCollapsedCount);
    flag(prefsKeys::cBookLunar, _cBookLunar);
    flag(prefsKeys::cBookPastDays, _cBookPastDays);
    flag(prefsKeys::cBookHidePartner, _cBookHidePartner);
    count(prefsKeys::cBookCollapsedCount, _cBookCollapsedCount);
    take(_store.text(prefsKeys::bgPath), prefsKeys::bgPath, [this](const QString& path) { _bgPath = path; });
    // A stored 1.4 loads as 1.0, while a stored NaN keeps the present opacity.
    take(_store.number(prefsKeys::bgOpacity), prefsKeys::bgOpacity,
         [this](double opacity) { _bgOpacity = clampedOpacity(opacity).value_or(_bgOpacity); });
    take(_store.integer(prefsKeys::glassStrength), prefsKeys::glassStrength,
         [this](qint64 strength) { _glassStrength = clampedGlassStrength(strength); });
    flag(prefsKeys::bgEnabled, _bgEnabled);
    // Emitted once after all fields are filled, so listeners do not see a half-loaded set, and
    // emitted even when nothing was stored.
    emit changed();
}

void UiPrefs::setFlag(bool& field, bool on, const QString& key)
{
    // The field changes before the signal, so a slot that reads it back gets the new value.
    // Setting the present value again still notifies and writes, unlike in setInt.
    field = on;
    emit changed();
    _store.setFlag(key, on);
}

void UiPrefs::setInt(int& field, int count, const QString& key)
{
    // Callers pass a clamped number, so the comparison is with what would be stored: at 20, a
    // request for 35 arrives as 20 and neither notifies nor writes.
    if (count == field)
        return;
    field = count;
    emit changed();
    _store.setInteger(key, count);
}

void UiPrefs::setBookLunar(bool on) { setFlag(_bookLunar, on, prefsKeys::bookLunar); }
void UiPrefs::setBookPastDays(bool on) { setFlag(_bookPastDays, on, prefsKeys::bookPastDays); }
void UiPrefs::setBookHidePartner(bool on) { setFlag(_bookHidePartner, on, prefsKeys::bookHidePartner); }
void UiPrefs::setCBookLunar(bool on) { setFlag(_cBookLunar, on, prefsKeys::cBookLunar); }
void UiPrefs::setCBookPastDays(bool on) { setFlag(_cBookPastDays, on, prefsKeys::cBookPastDays); }
void UiPrefs::setCBookHidePartner(bool on) { setFlag(_cBookHidePartner, on, prefsKeys::cBookHidePartner); }
void UiPrefs::setBgEnabled(bool on) { setFlag(_bgEnabled, on, prefsKeys::bgEnabled); }

void UiPrefs::setBookCollapsedCount(int count)
{
    setInt(_bookCollapsedCount, clampedCollapsedCount(count), prefsKeys::bookCollapsedCount);
}

void UiPrefs::setCBookCollapsedCount(int count)
{
    setInt(_cBookCollapsedCount, clampedCollapsedCount(count), prefsKeys::cBookCollapsedCount);
}

void UiPrefs::setGlassStrength(int strength)
{
    setInt(_glassStrength, clampedGlassStrength(strength), prefsKeys::glassStrength);
}

void UiPrefs::setBgPath(const QString& path)
{
    if (path == _bgPath)
        return;
    _bgPath = path;
    emit changed();
    _store.setText(prefsKeys::bgPath, path);
}

void UiPrefs::setBgOpacity(double opacity)
{
    const std::optional<double> clamped = clampedOpacity(opacity);
    // Comparing after clamping makes 1.5 a no-op when the opacity is already 1.0; NaN is dropped
    // here too.
    if (!clamped || *clamped == _bgOpacity)
        return;
    _bgOpacity = *clamped;
    emit changed();
    _store.setNumber(prefsKeys::bgOpacity, _bgOpacity);
}

} // namespace veyra
