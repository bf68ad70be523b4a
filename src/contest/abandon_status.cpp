/*
 * Turns the monitor's state into the Japanese texts of the contest window, and pairs its reload
 * and its reset with the status line to show afterwards. The text builders only read the monitor;
 * reload_abandon_patterns and reset_abandon_today change it.
 */
#include "contest/abandon_status.h"

#include <algorithm>
#include <vector>

#include "core/display_text.h"

namespace zolva {

namespace {

// The separator goes only between elements, so an empty range gives an empty string.
std::string join(std::vector<std::string>::const_iterator first,
                 std::vector<std::string>::const_iterator last, const std::string& separator) {
  std::string out;
  for (auto it = first; it != last; ++it) {
    if (it != first) out += separator;
    out += *it;
  }
  return out;
}

}  // namespace

std::string abandon_count_label_text(const AbandonPatternMonitor& monitor) {
  return "争奪戦検知: " + std::to_string(monitor.detected_logs().size()) + "件";
}

AbandonWindowTexts abandon_window_texts(const AbandonPatternMonitor& monitor, const LocalDateTime& now) {
  const std::vector<std::string>& observed = monitor.observed();
  const std::vector<std::string>& logs = monitor.detected_logs();
  AbandonWindowTexts t;
  t.status = std::string("状態: ") + (AbandonPatternMonitor::is_active_time(now) ? "稼働中" : "待機中");

  t.observed = "検知キー: ";
  if (observed.empty()) {
    t.observed += "(まだ検知なし)";
  } else {
    // Shows the latest eight: with ten entries from is 2, and entries 2 to 9 are joined, oldest
    // first.
    const std::size_t from = observed.size() > 8 ? observed.size() - 8 : 0;
    t.observed += join(observed.begin() + static_cast<std::ptrdiff_t>(from), observed.end(), " > ");
  }

  // std::string compares bytes as unsigned, and UTF-8 byte order is code-point order.
  std::vector<std::string> kinds = observed;
  // unique() drops only neighbouring duplicates, hence the sort, done on a copy because observed
  // keeps the order of detection.
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  t.candidates =
      "検知種類: " + (kinds.empty() ? std::string("(なし)") : join(kinds.begin(), kinds.end(), ", "));

  // The detections quote chat: each shown as one row that it cannot shape.
  t.confirmed = "直近検知: " + (logs.empty() ? std::string("(なし)") : display_text(logs.back()));
  if (logs.empty()) {
    t.logs = "(まだ検知なし)";
  } else {
    for (const std::string& log : logs) {
      // t.logs starts empty, so the line break falls between rows and not before the first.
      if (!t.logs.empty()) t.logs += '\n';
      append_display_text(t.logs, log);
    }
  }
  return t;
}

// The reload must run first, as the failure text is taken from the error it leaves in the monitor.
std::string reload_abandon_patterns(AbandonPatternMonitor& monitor) {
  const bool loaded = monitor.reload();
  return abandon_reload_status(monitor, loaded);
}

std::string abandon_reload_status(const AbandonPatternMonitor& monitor, bool loaded) {
  if (loaded) return ABANDON_RELOADED_STATUS;
  return ABANDON_RELOAD_FAILED_STATUS + monitor.last_load_error();
}

std::string reset_abandon_today(AbandonPatternMonitor& monitor, const LocalDateTime& now) {
  // Marks today as the held day, so later messages today add to the emptied lists; the map
  // definitions stay loaded.
  monitor.reset_day(AbandonPatternMonitor::date_of(now));
  return ABANDON_RESET_STATUS;
}

}  // namespace zolva
