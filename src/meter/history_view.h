#pragma once
// What the history window shows, below the widgets: the period boundaries
// in local time, the rows and their totals, and the chart series (also the
// meter window's chart of the running session).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "meter/session_record.h"
#include "meter/session_store.h"

namespace zolva {

enum class HistoryPeriod { today, this_week, all };

// Labels of the period filter, in the order of HistoryPeriod.
inline constexpr const char* HISTORY_PERIOD_LABELS[] = {"今日", "今週", "すべて"};
inline constexpr const char* HISTORY_ALL_CHARACTERS = "全キャラクター";
inline constexpr const char* HISTORY_WINDOW_TITLE = "計測履歴";
// Captions of the charts: the running session's, each session's of a period,
// and the chosen session's.
inline constexpr const char* RECENT_CHART_CAPTION = "経験値/時 (直近60分)";
inline constexpr const char* PERIOD_CHART_CAPTION = "経験値/時 (計測ごと)";
inline constexpr const char* SESSION_CHART_CAPTION = "経験値/時 (1分ごと)";
inline constexpr const char* HISTORY_COLUMNS[] = {"日付",      "キャラクター", "計測時間", "経験値",
                                                  "経験値/時", "ELSO",         "ELSO/時",  "討伐数"};

// Local midnight starting the period that holds `now` (weeks begin on
// Monday); nullopt for all of history.
std::optional<LocalDateTime> period_start(HistoryPeriod period, const LocalDateTime& now);

// The store query of a character filter ("" for every character) and a period.
SessionQuery history_query(const std::string& character, HistoryPeriod period, const LocalDateTime& now);

// One line of the list, every cell as shown.
struct HistoryRow {
  std::int64_t id = 0;
  std::string date;  // "2026-12-16 21:05"
  std::string character;
  std::string running;  // hours:minutes:seconds
  std::string exp;
  std::string exp_per_hour;
  std::string elso;
  std::string elso_per_hour;
  std::string kills;

  bool operator==(const HistoryRow&) const = default;
};

HistoryRow history_row(const SessionRecord& record);

// The sums of the sessions shown, and their rates over the summed running time.
struct HistoryTotals {
  std::size_t sessions = 0;
  std::int64_t running_sec = 0;
  SessionTotals totals;
};
HistoryTotals history_totals(const std::vector<SessionRecord>& records);
// "合計 3件  計測時間 01:02:03" and history_totals_line of the sums.
std::string history_totals_text(const HistoryTotals& totals);
// The totals that have a text label, in their text order, each after two
// blanks, with its rate where the row asks for one:
// "  経験値 1,234 (…/時)  ELSO …  討伐数 …".
std::string history_totals_line(const SessionTotals& totals, std::int64_t running_sec);

// Experience per hour of one minute's gain.
double minute_exp_per_hour(const Tally& exp);

// A chart's bars, rates per hour (+infinity past the range of a double),
// and the largest rate exactly, for the chart's scale.
struct ChartSeries {
  std::vector<double> values;
  Tally top;

  bool operator==(const ChartSeries&) const = default;
};

// The last `count` minutes of running time up to and including
// `current_minute`, oldest first, as experience per hour; minutes before the
// session began are 0.
ChartSeries recent_exp_per_hour(const std::vector<MinuteGain>& minutes, std::int64_t current_minute,
                                int count = 60);
// Every minute of a session, as experience per hour.
ChartSeries session_minutes_exp_per_hour(const std::vector<MinuteGain>& minutes, std::int64_t running_sec);
// Experience per hour of each session, oldest first (the list is newest first).
ChartSeries sessions_exp_per_hour(const std::vector<SessionRecord>& newest_first);

}  // namespace zolva
