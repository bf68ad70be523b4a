/*
 * Turns stored session records and per-minute gains into the texts and chart series the windows
 * display. period_start() feeds history_query(), whose result selects the records; history_row()
 * formats one record, while history_totals() sums them for the totals line. The three series
 * builders fill the bars with doubles but find the top rate in exact Tally arithmetic, so the
 * scale stays right when a bar overflows to infinity. Nothing here keeps state between calls.
 */
#include "meter/history_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "meter/meter_figures.h"
#include "meter/session_meter.h"

namespace zolva {

std::optional<LocalDateTime> period_start(HistoryPeriod period, const LocalDateTime& now) {
  if (period == HistoryPeriod::all) return std::nullopt;
  long long days = days_from_civil(now.year, now.month, now.day);
  // Weekdays count from Monday as 0, so a Wednesday steps back 2 days. Working on a day number
  // carries this across months and years: Wednesday 1 January gives Monday 30 December.
  if (period == HistoryPeriod::this_week) days -= weekday_of(now.year, now.month, now.day);
  LocalDateTime start;
  civil_from_days(days, start.year, start.month, start.day);
  start.weekday = weekday_of(start.year, start.month, start.day);
  return start;
}

SessionQuery history_query(const std::string& character, HistoryPeriod period, const LocalDateTime& now) {
  SessionQuery q;
  // An empty name leaves the filter unset, rather than asking for sessions with an empty
  // character.
  if (!character.empty()) q.character = character;
  q.since = period_start(period, now);
  return q;
}

namespace {

std::string rate_text(const Tally& total, std::int64_t running_sec) {
  return bounded_tally_text(SessionMeter::whole_rate_per_hour(total, running_sec));
}

}  // namespace

HistoryRow history_row(const SessionRecord& r) {
  HistoryRow row;
  row.id = r.id;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", r.started.year, r.started.month, r.started.day,
                r.started.hour, r.started.minute);
  row.date = date;
  row.character = r.character;
  row.running = format_hms(r.running_sec);
  using enum SessionTotal;
  row.exp = bounded_tally_text(r.totals[exp_total]);
  row.exp_per_hour = rate_text(r.totals[exp_total], r.running_sec);
  row.elso = bounded_tally_text(r.totals[elso_total]);
  row.elso_per_hour = rate_text(r.totals[elso_total], r.running_sec);
  row.kills = bounded_tally_text(r.totals[kill_count]);
  return row;
}

// Sums amounts and time separately, so that rates taken from the result weigh each session by its
// length: 600 in one hour and 600 in half an hour make 1200 in 1.5 hours, a rate of 800, not the
// mean of 600 and 1200.
HistoryTotals history_totals(const std::vector<SessionRecord>& records) {
  HistoryTotals t;
  for (const SessionRecord& r : records) {
    ++t.sessions;
    t.running_sec += r.running_sec;
    for (const SessionTotalRow& row : SESSION_TOTALS) t.totals[row.total] += r.totals[row.total];
  }
  return t;
}

std::string history_totals_text(const HistoryTotals& t) {
  return "合計 " + std::to_string(t.sessions) + "件  計測時間 " + format_hms(t.running_sec) +
         history_totals_line(t.totals, t.running_sec);
}

std::string history_totals_line(const SessionTotals& totals, std::int64_t running_sec) {
  std::vector<const SessionTotalRow*> shown;
  for (const SessionTotalRow& row : SESSION_TOTALS)
    if (!row.text_label.empty()) shown.push_back(&row);
  // Sorts pointers, leaving the shared table in its own order; rows with equal positions keep
  // their table order.
  std::ranges::stable_sort(shown, {}, &SessionTotalRow::text_position);
  std::string out;
  for (const SessionTotalRow* row : shown) {
    const Tally& total = totals[row->total];
    out.append("  ").append(row->text_label).append(" ").append(bounded_tally_text(total));
    if (row->text_per_hour) out.append(" (").append(rate_text(total, running_sec)).append("/時)");
  }
  return out;
}

double minute_exp_per_hour(const Tally& exp) { return exp.to_double() * 60.0; }

ChartSeries recent_exp_per_hour(const std::vector<MinuteGain>& minutes, std::int64_t current_minute,
                                int count) {
  ChartSeries out;
  out.values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  // With count 60 and current minute 75 the window starts at minute 16, which lands in slot 0, and
  // minute 75 in slot 59. At minute 10 it starts at -49, so the slots before minute 0 keep their
  // zeros.
  const std::int64_t first = current_minute - count + 1;
  const Tally* top = nullptr;
  // Only the tail of a long session matters: walk back from the end.
  for (auto it = minutes.rbegin(); it != minutes.rend() && it->minute >= first; ++it) {
    // Keeps the index within values; for a count of 0 or less this skips whatever the loop
    // reaches.
    if (it->minute > current_minute) continue;
    out.values[static_cast<std::size_t>(it->minute - first)] = minute_exp_per_hour(it->exp);
    if (!top || *top < it->exp) top = &it->exp;
  }
  // Only the leading gain is multiplied, exactly; with no gain in the window the top keeps its
  // default.
  if (top) out.top = *top * Tally(60);
  return out;
}

ChartSeries session_minutes_exp_per_hour(const std::vector<MinuteGain>& minutes, std::int64_t running_sec) {
  // Rounds a started minute up: 61 seconds give 2 bars. A negative time counts as 0.
  std::int64_t count = (std::max<std::int64_t>(running_sec, 0) + 59) / 60;
  // A gain recorded past the running time still gets its bar; only the last entry is looked at, so
  // this too expects ascending minutes.
  if (!minutes.empty()) count = std::max(count, minutes.back().minute + 1);
  // A hand-edited minute far out must not ask for a huge series.
  count = std::min<std::int64_t>(count, 7 * 24 * 60);
  ChartSeries out;
  out.values.assign(static_cast<std::size_t>(count), 0.0);
  const Tally* top = nullptr;
  for (const MinuteGain& m : minutes) {
    // Drops minutes cut off by the cap, and negative ones, before they are used as an index.
    if (m.minute < 0 || m.minute >= count) continue;
    out.values[static_cast<std::size_t>(m.minute)] = minute_exp_per_hour(m.exp);
    if (!top || *top < m.exp) top = &m.exp;
  }
  if (top) out.top = *top * Tally(60);
  return out;
}

ChartSeries sessions_exp_per_hour(const std::vector<SessionRecord>& newest_first) {
  ChartSeries out;
  out.values.reserve(newest_first.size());
  // Below any real rate, so that even a session with rate 0 becomes the leader. This also sets
  // top_session before the infinite case reads it: the first infinite rate passes the plain
  // comparison, and only later ones reach the exact one.
  double top = -1;
  const SessionRecord* top_session = nullptr;
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    const double rate = SessionMeter::rate_per_hour(it->totals[SessionTotal::exp_total], it->running_sec);
    out.values.push_back(rate);
    // The exact rate only of the one that leads, and of those past a double.
    if (rate > top ||
        (std::isinf(rate) &&
         SessionMeter::whole_rate_per_hour(it->totals[SessionTotal::exp_total], it->running_sec) >
             SessionMeter::whole_rate_per_hour(top_session->totals[SessionTotal::exp_total],
                                               top_session->running_sec))) {
      top = rate;
      top_session = &*it;
    }
  }
  if (top_session)
    out.top = SessionMeter::whole_rate_per_hour(top_session->totals[SessionTotal::exp_total],
                                                top_session->running_sec);
  return out;
}

}  // namespace zolva
