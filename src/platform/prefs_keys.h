#pragma once

#include <QLatin1StringView>

// The keys of the preferences store outside the sync engine's own (sync/sync_keys.h). They are
// the names values are stored under: a changed key loses what was saved under the old one.
namespace veyra::prefsKeys {

// The user document (AppStore)
inline constexpr QLatin1StringView document{"lumaren-m3:app-v2"};
inline constexpr QLatin1StringView corruptBackup{"lumaren-m3:app-v2:corrupt-backup"}; // an unreadable document
inline constexpr QLatin1StringView tombstones{"lumaren-m3:tombstones"};
inline constexpr QLatin1StringView appliedCoEdits{"lumaren-m3:coedits-applied"};

// Display preferences (UiPrefs, ThemeStore)
inline constexpr QLatin1StringView bookLunar{"lm2_book_lunar"};
inline constexpr QLatin1StringView bookPastDays{"lm2_book_past_days"};
inline constexpr QLatin1StringView bookHidePartner{"lm2_book_hide_partner"};
inline constexpr QLatin1StringView bookCollapsedCount{"lm2_book_collapsed_count"};
inline constexpr QLatin1StringView cBookLunar{"lm2_cbook_lunar"};
inline constexpr QLatin1StringView cBookPastDays{"lm2_cbook_past_days"};
inline constexpr QLatin1StringView cBookHidePartner{"lm2_cbook_hide_partner"};
inline constexpr QLatin1StringView cBookCollapsedCount{"lm2_cbook_collapsed_count"};
inline constexpr QLatin1StringView bgPath{"lm2_bg_path"};
inline constexpr QLatin1StringView bgOpacity{"lm2_bg_opacity"};
inline constexpr QLatin1StringView bgEnabled{"lm2_bg_enabled"};
inline constexpr QLatin1StringView glassStrength{"lm2_glass_strength"};
inline constexpr QLatin1StringView darkMode{"lm2_dark_mode"};

// The desktop shell (WindowsShell)
inline constexpr QLatin1StringView windowGlass{"lm2_window_glass"};
inline constexpr QLatin1StringView minimizeToTray{"lm2_minimize_to_tray"};
inline constexpr QLatin1StringView launchAtStartup{"lm2_launch_at_startup"};
inline constexpr QLatin1StringView trayHintShown{"lm2_tray_hint_shown"};

// The AI assistant (AiConfig)
inline constexpr QLatin1StringView aiEnabled{"lm2_ai_enabled"};
inline constexpr QLatin1StringView aiBaseUrl{"lm2_ai_base_url"};
inline constexpr QLatin1StringView aiModel{"lm2_ai_model"};
inline constexpr QLatin1StringView aiApiKey{"lm2_ai_api_key"}; // secret
// The base URL the stored key was saved with: the key goes to no other address.
inline constexpr QLatin1StringView aiApiKeyBaseUrl{"lm2_ai_api_key_base_url"};

// Reminders
inline constexpr QLatin1StringView reminderQueue{"lm2_reminder_queue"};
inline constexpr QLatin1StringView scheduleSignature{"lm2_schedule_sig"};
inline constexpr QLatin1StringView reminderIds{"lm2_reminder_ids"};
inline constexpr QLatin1StringView exactRescheduleNeeded{"lm2_exact_reschedule_needed"};

// The date key of the day yesterday's tasks were last offered (YesterdayOffer)
inline constexpr QLatin1StringView lastYesterdayOffer{"lm2_suggest_date"};

// Weather
inline constexpr QLatin1StringView preciseWeather{"lm2_precise_weather"};

} // namespace veyra::prefsKeys
