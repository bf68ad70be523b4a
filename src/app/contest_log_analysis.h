#pragma once
// Replays a past Sunday's chat log through the contest monitor, each line at
// the time written in it. It joins the log format and the contest monitor,
// so it belongs to the application rather than to either subsystem.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "contest/abandon_pattern_monitor.h"

namespace zolva {

// The reason of a failed analysis when a folder was chosen.
inline constexpr const char* CONTEST_LOG_IS_FOLDER_TEXT = "ファイルではなくフォルダです";

struct ContestAnalysis {
  bool ran = false;    // false: stopped before replaying, the monitor untouched
  std::string status;  // the status-line text, for success and failure alike
  int matched_any_hour = 0;
  int matched_22_hour = 0;
  int recorded = 0;
};

// The date that a name ending in "ZolvaChatLog_YYYY_MM_DD.html" carries
// (digits of any script). `valid` is false when the digits form no calendar
// date; nullopt when the name does not end that way.
struct NamedDate {
  AbandonPatternMonitor::Date date;
  bool valid = false;
};
std::optional<NamedDate> date_from_chat_log_name(std::string_view file_name);

// The day comes from the file name, else from the file's modification time;
// it must be a Sunday. On success the monitor holds that day with the lines
// recorded from it. The caller refreshes the displays afterwards.
ContestAnalysis analyze_contest_log(const std::filesystem::path& path, AbandonPatternMonitor& monitor);

}  // namespace zolva
