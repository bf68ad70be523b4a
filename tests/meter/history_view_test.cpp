/*
 * Checks the functions that turn stored sessions into what the history shows: the start of a
 * period, the query, the row texts, the totals line and the chart series. The records are built in
 * memory and the current time is passed in, so no store or window is needed. Rates are gain times
 * 3600 over the running seconds, or gain times 60 for a single minute. A chart series carries
 * doubles for the bars and beside them its exact largest value, which the last test takes past the
 * range of a double.
 */
#include "meter/history_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "meter/session_test_records.h"

namespace zolva {
namespace {

using test::local_time;

TEST(HistoryPeriodTest, StartsAtLocalMidnightOfTodayOrOfThisWeeksMonday) {
  struct Case {
    LocalDateTime now;
    HistoryPeriod period;
    std::optional<LocalDateTime> start;
  };
  // A week starts on Monday: Wednesday the 16th goes back two days to the 14th, and Sunday the
  // 20th goes back six to the same day. The start is always midnight, and the period all has none.
  const Case cases[] = {
      {local_time(2026, 12, 16, 21, 5), HistoryPeriod::today, local_time(2026, 12, 16)},
      {local_time(2026, 12, 16, 21, 5), HistoryPeriod::this_week, local_time(2026, 12, 14)},  // Wednesday
      {local_time(2026, 12, 14, 0, 0), HistoryPeriod::this_week, local_time(2026, 12, 14)},   // Monday
      {local_time(2026, 12, 20, 23, 59, 59), HistoryPeriod::this_week, local_time(2026, 12, 14)},  // Sunday
      {local_time(2027, 1, 1, 1), HistoryPeriod::this_week, local_time(2026, 12, 28)},  // over the year
      {local_time(2028, 3, 1, 1), HistoryPeriod::this_week, local_time(2028, 2, 28)},   // over a leap day
      {local_time(2026, 12, 16, 21, 5), HistoryPeriod::all, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(period_start(c.period, c.now), c.start)
        << format_local_timestamp(c.now) << " " << HISTORY_PERIOD_LABELS[static_cast<int>(c.period)];
  }
  // An empty name means every character, so the query carries no character filter.
  const SessionQuery q = history_query("", HistoryPeriod::today, local_time(2026, 12, 16, 5));
  EXPECT_FALSE(q.character);
  EXPECT_EQ(history_query("Bob", HistoryPeriod::all, local_time(2026, 12, 16)).character, "Bob");
}

TEST(HistoryRowTest, ShowsFiguresGroupedWithRatesTruncated) {
  SessionRecord r;
  r.id = 4;
  r.started = local_time(2026, 12, 16, 21, 5, 59);
  r.character = "アリス";
  r.running_sec = 7;
  r.totals[SessionTotal::exp_total] = 1000;  // 514,285.7/h
  r.totals[SessionTotal::elso_total] = 2;    // 1,028.5/h
  r.totals[SessionTotal::kill_count] = 1234;
  // 1000 in 7 s is 514,285.7 an hour and 2 in 7 s is 1,028.5; both lose their fraction and are not
  // rounded up. The start is shown to the minute, without its 59 seconds.
  const HistoryRow row = history_row(r);
  EXPECT_EQ(row, (HistoryRow{4, "2026-12-16 21:05", "アリス", "00:00:07", "1,000", "514,285", "2", "1,028",
                             "1,234"}));
  // A session without running time has a rate of 0 instead of a division by zero.
  r.running_sec = 0;
  EXPECT_EQ(history_row(r).exp_per_hour, "0");
  r.totals[SessionTotal::exp_total] = test::huge(0);  // 10^24: shown whole, and its rate exactly
  // Over exactly one hour the rate equals the total, so any digit lost on the way would show.
  r.running_sec = 3600;
  EXPECT_EQ(history_row(r).exp_per_hour, "1,000,000,000,000,000,000,000,000");
}

TEST(HistoryTotalsTest, SumsTheShownSessionsAndRatesThemOverTheirRunningTime) {
  std::vector<SessionRecord> rs(2);
  rs[0].running_sec = 1800;
  rs[0].totals[SessionTotal::exp_total] = 100;
  rs[0].totals[SessionTotal::elso_total] = 10;
  rs[0].totals[SessionTotal::kill_count] = 1;
  rs[1].running_sec = 1800;
  rs[1].totals[SessionTotal::exp_total] = 200;
  rs[1].totals[SessionTotal::kill_count] = 2;
  // The rate comes from the sums: 300 over 3600 s is 300 an hour. The second session has no ELSO
  // entry and counts as zero.
  const HistoryTotals t = history_totals(rs);
  EXPECT_EQ(t.sessions, 2u);
  EXPECT_EQ(history_totals_text(t),
            "合計 2件  計測時間 01:00:00  経験値 300 (300/時)  ELSO 10 (10/時)  討伐数 3");
  EXPECT_EQ(history_totals_text(history_totals({})),
            "合計 0件  計測時間 00:00:00  経験値 0 (0/時)  ELSO 0 (0/時)  討伐数 0");
}

TEST(HistoryChartTest, SeriesArePerMinuteRatesInOrder) {
  // With minute 61 as the last of 60, the index is the minute less 2: minute 58 lands on 56 and
  // shows 2 x 60 = 120.
  const std::vector<MinuteGain> m = {{0, 1, 0}, {58, 2, 0}, {60, 3, 0}, {61, 4, 0}};
  // The last 60 minutes up to minute 61: minutes 2..61.
  const ChartSeries series = recent_exp_per_hour(m, 61);
  const std::vector<double>& recent = series.values;
  EXPECT_EQ(series.top, Tally(240));
  ASSERT_EQ(recent.size(), 60u);
  EXPECT_EQ(recent[56], 120.0);
  EXPECT_EQ(recent[57], 0.0);
  EXPECT_EQ(recent[58], 180.0);
  EXPECT_EQ(recent[59], 240.0);
  EXPECT_EQ(recent[0], 0.0);  // minute 0 has left the window
  // A young session: the minutes before it began are empty.
  EXPECT_EQ(recent_exp_per_hour({{0, 5, 1}}, 0, 3).values, (std::vector<double>{0, 0, 300}));

  // 150 s reach into a third minute, so there are three values.
  EXPECT_EQ(session_minutes_exp_per_hour({{1, 2, 0}}, 150), (ChartSeries{{0, 120, 0}, 120}));
  EXPECT_EQ(session_minutes_exp_per_hour({{4, 1, 0}}, 60).values.size(),
            5u);  // a minute past the running time still shows
  // A minute number this large must not decide the size of the series: it stops at one week of
  // minutes, 10,080 values.
  EXPECT_EQ(session_minutes_exp_per_hour({{1LL << 40, 1, 0}}, 60).values.size(), 7u * 24 * 60);

  // The records come newest first and the bars go oldest first, so the 1800 s session with 100 an
  // hour leads.
  std::vector<SessionRecord> newest_first(2);
  newest_first[0].running_sec = 3600;
  newest_first[0].totals[SessionTotal::exp_total] = 50;
  newest_first[1].running_sec = 1800;
  newest_first[1].totals[SessionTotal::exp_total] = 50;
  EXPECT_EQ(sessions_exp_per_hour(newest_first), (ChartSeries{{100, 50}, 100}));
}

// A rate past the range of a double is the tallest bar, and the scale keeps
// it exactly.
TEST(HistoryChartTest, RatesPastADoubleKeepTheirExactTop) {
  // This is 10 to the power of 400, while a double ends near 1.8 x 10^308, so its bar becomes
  // infinite.
  const Tally huge = *Tally::from_decimal("1" + std::string(400, '0'));
  const ChartSeries minutes = session_minutes_exp_per_hour({{0, 7, 0}, {1, huge, 0}}, 120);
  EXPECT_EQ(minutes.values[0], 420.0);
  EXPECT_TRUE(std::isinf(minutes.values[1]));
  EXPECT_EQ(minutes.top, huge * Tally(60));
  EXPECT_EQ(recent_exp_per_hour({{0, huge, 0}, {1, 7, 0}}, 1, 2).top, huge * Tally(60));

  std::vector<SessionRecord> newest_first(3);
  for (SessionRecord& r : newest_first) r.running_sec = 3600;
  newest_first[0].totals[SessionTotal::exp_total] = huge;
  newest_first[1].totals[SessionTotal::exp_total] = huge * Tally(2);
  newest_first[2].totals[SessionTotal::exp_total] = 5;
  // As doubles the first two rates are both infinite; only an exact comparison finds that the
  // second is twice the first.
  EXPECT_EQ(sessions_exp_per_hour(newest_first).top, huge * Tally(2));
}

}  // namespace
}  // namespace zolva
