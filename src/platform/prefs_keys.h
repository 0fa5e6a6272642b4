#pragma once

#include <QLatin1StringView>

// The keys of the preferences store. They are the names values are stored under: a changed key
// loses what was saved under the old one. Secrets (marked) live in the secret store under the same
// names; a copy found in the preferences store is one left by an earlier version.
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

// The sync engine's state (SyncService): account and session
inline constexpr QLatin1StringView token{"lm2_token"}; // secret
inline constexpr QLatin1StringView accountId{"lm2_account_id"};
inline constexpr QLatin1StringView username{"lm2_username"};
inline constexpr QLatin1StringView name{"lm2_name"};
inline constexpr QLatin1StringView deviceId{"lm2_device_id"};
inline constexpr QLatin1StringView avatarPath{"lm2_avatar_path"};
inline constexpr QLatin1StringView avatarData{"lm2_avatar_data"};
// The account whose keys a silent sign-out kept; written by the session steps only.
inline constexpr QLatin1StringView keptKeysAccount{"lm2_keys_account"};

// Couple state
inline constexpr QLatin1StringView roomId{"lm2_room_id"};
inline constexpr QLatin1StringView myCode{"lm2_mycode"};
inline constexpr QLatin1StringView lastBindCode{"lm2_last_bind_code"}; // secret, written where the code changes
inline constexpr QLatin1StringView partnerAccount{"lm2_partner_account"};
inline constexpr QLatin1StringView partnerName{"lm2_partner_name"};
inline constexpr QLatin1StringView partnerEmail{"lm2_partner_email"};
inline constexpr QLatin1StringView partnerAvatar{"lm2_partner_avatar"};
inline constexpr QLatin1StringView partnerAvatarData{"lm2_partner_avatar_data"};
inline constexpr QLatin1StringView partner{"lm2_partner"}; // also read by the reminders
inline constexpr QLatin1StringView boundAt{"lm2_bound_at"};
inline constexpr QLatin1StringView anniversary{"lm2_anniversary"};
inline constexpr QLatin1StringView coupleBookName{"lm2_couple_book_name"};
inline constexpr QLatin1StringView partnerReadAt{"lm2_partner_read_at"};
inline constexpr QLatin1StringView unbindPending{"lm2_unbind_pending"};
inline constexpr QLatin1StringView pairFpConfirmed{"lm2_pair_fp_confirmed"};
inline constexpr QLatin1StringView pairFpConfirmedFor{"lm2_pair_fp_confirmed_for"};

// Encryption keys
inline constexpr QLatin1StringView journalKey{"lm2_journal_key"};          // secret
inline constexpr QLatin1StringView journalKeyPrev{"lm2_journal_key_prev"}; // secret
inline constexpr QLatin1StringView journalKeyLast{"lm2_journal_key_last"}; // secret, written by sign-out only
inline constexpr QLatin1StringView coupleKey{"lm2_couple_key"};            // secret
inline constexpr QLatin1StringView coupleLegacy{"lm2_couple_legacy"};      // secret
inline constexpr QLatin1StringView coupleExtras{"lm2_couple_extras"};      // secret, a JSON list of texts
inline constexpr QLatin1StringView coupleKeyVer{"lm2_couple_key_ver"};
inline constexpr QLatin1StringView couplePriv{"lm2_couple_priv"}; // secret
inline constexpr QLatin1StringView couplePub{"lm2_couple_pub"};
inline constexpr QLatin1StringView couplePubAt{"lm2_couple_pub_at"};
inline constexpr QLatin1StringView couplePeerPub{"lm2_couple_peer_pub"};
inline constexpr QLatin1StringView peerPubAt{"lm2_peer_pub_at"};
inline constexpr QLatin1StringView replacedPeerPubs{"lm2_peer_pubs_replaced"}; // a JSON list of texts
inline constexpr QLatin1StringView peerPubPinned{"lm2_peer_pub_pinned"};
inline constexpr QLatin1StringView peerKeyChanged{"lm2_peer_key_changed"};
inline constexpr QLatin1StringView peerSharedKid{"lm2_peer_shared_kid"};
inline constexpr QLatin1StringView bindKeyKid{"lm2_bind_key_kid"};
inline constexpr QLatin1StringView bindKeyRetiredAt{"lm2_bind_key_retired_at"};
inline constexpr QLatin1StringView identityPriv{"lm2_identity_priv"}; // secret
inline constexpr QLatin1StringView identityPub{"lm2_identity_pub"};
inline constexpr QLatin1StringView peerIdentityPub{"lm2_peer_identity_pub"};
inline constexpr QLatin1StringView identityKeyChanged{"lm2_identity_key_changed"};
inline constexpr QLatin1StringView recoveryHash{"lm2_recovery_hash"};
inline constexpr QLatin1StringView cloudCodesLocked{"lm2_cloud_codes_locked"};
inline constexpr QLatin1StringView recoveryCodes{"lm2_recovery_codes"}; // never stored: removed on every start and save

// Sync progress and locks
inline constexpr QLatin1StringView lastSync{"lm2_last_sync"};
inline constexpr QLatin1StringView serverUpdated{"lm2_server_updated"};
inline constexpr QLatin1StringView backupAt{"lm2_backup_at"};
inline constexpr QLatin1StringView dirty{"lm2_dirty"};
inline constexpr QLatin1StringView pendingUnlock{"lm2_pending_unlock"};
inline constexpr QLatin1StringView restoreBlocked{"lm2_restore_blocked"};
inline constexpr QLatin1StringView pushHeld{"lm2_push_held"};
inline constexpr QLatin1StringView lockedJournal{"lm2_locked_journal"}; // written by the reply handling and the restore
// The own cloud copy's couple-key envelopes that no journal key here opened yet, kept by the
// restore until an unlock opens them.
inline constexpr QLatin1StringView pendingCoupleKeyEnc{"lm2_pending_couple_key_enc"};
inline constexpr QLatin1StringView pendingCoupleLegacyEnc{"lm2_pending_couple_legacy_enc"};
inline constexpr QLatin1StringView mainBeat{"lm2_main_beat"}; // the main engine's heartbeat (ms)

// Messages and comments
inline constexpr QLatin1StringView comments{"lm2_comments"};
inline constexpr QLatin1StringView messages{"lm2_messages"};
inline constexpr QLatin1StringView unseen{"lm2_unseen"};
inline constexpr QLatin1StringView unreadMessages{"lm2_unread_msg"};
inline constexpr QLatin1StringView msgArchive{"lm2_msg_archive"}; // local only: never sent, kept across sign-outs

// Switches written as true on every save; the reminders read three of them.
inline constexpr QLatin1StringView switchTask{"lm2_sw_task"};
inline constexpr QLatin1StringView switchMessage{"lm2_sw_msg"};
inline constexpr QLatin1StringView switchEvent{"lm2_sw_event"};
inline constexpr QLatin1StringView switchMilestone{"lm2_sw_ms"};
inline constexpr QLatin1StringView switchHabit{"lm2_sw_habit"};
inline constexpr QLatin1StringView autoBackup{"lm2_auto_backup"};

// The background-connection hint was dismissed for good.
inline constexpr QLatin1StringView noticeHintDone{"lm2_notice_hint_done"};

// The update check at start; absent or unreadable counts as on (BackgroundUpdate)
inline constexpr QLatin1StringView autoUpdate{"lm2_auto_update"};

} // namespace veyra::prefsKeys
