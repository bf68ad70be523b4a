#pragma once
// Texts of the contest displays and of the abandon window's actions. The
// widgets only place these strings.
#include <array>
#include <string>
#include <utility>

#include "contest/abandon_pattern_monitor.h"
#include "core/clock.h"

namespace zolva {

inline constexpr const char* ABANDON_RELOADED_STATUS = "争奪戦パターン定義を再読込みました";
// Followed by the reason; the previous definitions stay in force.
inline constexpr const char* ABANDON_RELOAD_FAILED_STATUS = "争奪戦パターン定義の読込に失敗しました: ";
inline constexpr const char* ABANDON_RESET_STATUS = "争奪戦パターン状態をリセットしました";

// The file-open dialog of the log analysis: its title and its filters, in
// order, as (name, pattern).
inline constexpr const char* ABANDON_LOG_DIALOG_TITLE = "争奪戦を解析するログファイルを選択";
inline constexpr std::array<std::pair<const char*, const char*>, 3> ABANDON_LOG_DIALOG_FILTERS{{
    {"ZolvaログHTML", "ZolvaChatLog_*.html"},
    {"HTML", "*.html"},
    {"すべてのファイル", "*.*"},
}};

// The main window's contest label: "争奪戦検知: {n}件".
std::string abandon_count_label_text(const AbandonPatternMonitor& monitor);

// Everything the abandon window shows, for the local time `now`.
struct AbandonWindowTexts {
  std::string status;      // "状態: 稼働中" / "状態: 待機中"
  std::string observed;    // "検知キー: " last eight keys joined by " > "
  std::string candidates;  // "検知種類: " distinct keys in code-point order
  std::string confirmed;   // "直近検知: " last detection line
  std::string logs;        // every detection line, or "(まだ検知なし)"

  bool operator==(const AbandonWindowTexts&) const = default;
};
AbandonWindowTexts abandon_window_texts(const AbandonPatternMonitor& monitor, const LocalDateTime& now);

// The window's buttons: each acts on the monitor and returns the status-line
// text; the caller refreshes the displays.
std::string reload_abandon_patterns(AbandonPatternMonitor& monitor);
// The status after a load: the success text, or the failure with its reason.
std::string abandon_reload_status(const AbandonPatternMonitor& monitor, bool loaded);
std::string reset_abandon_today(AbandonPatternMonitor& monitor, const LocalDateTime& now);

}  // namespace zolva
