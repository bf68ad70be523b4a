#pragma once
// What the charts write beside their bars, below the widgets: the time marks
// under a chart of one value a minute, and the hover text of a session's bar.
#include <cstddef>
#include <string>
#include <vector>

#include "meter/session_record.h"

namespace zolva {

// What a chart says while it has nothing above zero to draw.
inline constexpr const char* CHART_EMPTY_TEXT = "まだ記録がありません";

// A label under the bar of value `index`.
struct ChartMark {
  std::size_t index = 0;
  std::string label;

  bool operator==(const ChartMark&) const = default;
};

// The live chart's `count` minutes, the newest last: "現在" under the newest,
// then a mark every `step` minutes back from it ("10分前", "20分前", …),
// oldest first.
std::vector<ChartMark> minutes_back_marks(std::size_t count, int step = 10);

// A whole session's minutes from its start: "0分" under the first, then a
// mark every step, the step the first of 10, 30 minutes, 1, 2, 3, 6, 12 and
// 24 hours that leaves at most `max_marks` marks; whole hours read "1時間",
// the rest "1時間30分" or "30分".
std::vector<ChartMark> minutes_from_start_marks(std::size_t count, std::size_t max_marks = 7);

// The hover text of a session's bar in the period chart: its start and its
// experience per hour, "2026-12-16 21:05  1,234,567/時".
std::string session_bar_tip(const SessionRecord& record);

// Experience per hour over the summed running time of the sessions (the
// totals line's rate), for the period chart's average line; 0 without any
// running time.
double sessions_average_exp_per_hour(const std::vector<SessionRecord>& records);

}  // namespace zolva
