/*
 * Builds labelled marks for a chart indexed by minute, and the tip and average for recorded
 * sessions. Marks come out in ascending index order, anchored at the last index when counting back
 * and at index 0 when counting from the start.
 */
#include "meter/chart_marks.h"

#include <array>

#include "meter/history_view.h"
#include "meter/session_meter.h"

namespace zolva {

namespace {

std::string minutes_text(std::size_t minutes) {
  const std::size_t hours = minutes / 60, rest = minutes % 60;
  if (hours == 0) return std::to_string(rest) + "分";
  std::string out = std::to_string(hours) + "時間";
  if (rest != 0) out += std::to_string(rest) + "分";
  return out;
}

}  // namespace

std::vector<ChartMark> minutes_back_marks(std::size_t count, int step) {
  std::vector<ChartMark> out;
  if (count == 0 || step <= 0) return out;
  const auto every = static_cast<std::size_t>(step);
  // Starts at the largest multiple of the step that fits, so the unsigned counter lands exactly on
  // 0 and the break comes before it could wrap. Count 65 and step 30 give indexes 4, 34 and 64,
  // for 60, 30 and 0 minutes back.
  for (std::size_t back = (count - 1) / every * every;; back -= every) {
    out.push_back({count - 1 - back, back == 0 ? std::string("現在") : std::to_string(back) + "分前"});
    if (back == 0) break;
  }
  return out;
}

std::vector<ChartMark> minutes_from_start_marks(std::size_t count, std::size_t max_marks) {
  std::vector<ChartMark> out;
  if (count == 0 || max_marks == 0) return out;
  static constexpr std::array<std::size_t, 9> kSteps{10, 30, 60, 120, 180, 360, 720, 1440, 10080};
  std::size_t step = kSteps.back();
  for (std::size_t s : kSteps) {
    // Index 0 is marked too, hence the + 1: count 121 with max_marks 5 rejects 10 (13 marks) and
    // takes 30 (5 marks).
    if ((count - 1) / s + 1 <= max_marks) {
      step = s;
      break;
    }
  }
  for (std::size_t at = 0; at < count; at += step) out.push_back({at, minutes_text(at)});
  return out;
}

std::string session_bar_tip(const SessionRecord& record) {
  const HistoryRow row = history_row(record);
  return row.date + "  " + row.exp_per_hour + "/時";
}

// Uses summed exp over summed running time, so long sessions weigh more than in a mean of the
// sessions' own rates.
double sessions_average_exp_per_hour(const std::vector<SessionRecord>& records) {
  const HistoryTotals totals = history_totals(records);
  return SessionMeter::rate_per_hour(totals.totals[SessionTotal::exp_total], totals.running_sec);
}

}  // namespace zolva
