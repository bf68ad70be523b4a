/*
 * Pins the labels and positions of chart marks, and the figures shown for recorded sessions. Marks
 * are compared as whole lists of minute index and text, so a missing, extra or shifted mark fails.
 * The session figures are worked out from running time and experience totals.
 */
#include "meter/chart_marks.h"

#include <gtest/gtest.h>

#include "meter/session_test_records.h"

namespace zolva {
namespace {

using Marks = std::vector<ChartMark>;

// The last index is now, so a label is count - 1 - index minutes back: with 60 minutes, index 9 is
// 59 - 9 = 50.
TEST(ChartMarksTest, TheLiveChartIsMarkedEveryTenMinutesBackFromNow) {
  EXPECT_EQ(
      minutes_back_marks(60),
      (Marks{{9, "50分前"}, {19, "40分前"}, {29, "30分前"}, {39, "20分前"}, {49, "10分前"}, {59, "現在"}}));
  EXPECT_EQ(minutes_back_marks(11), (Marks{{0, "10分前"}, {10, "現在"}}));
  EXPECT_EQ(minutes_back_marks(1), (Marks{{0, "現在"}}));
  EXPECT_EQ(minutes_back_marks(0), Marks{});
}

TEST(ChartMarksTest, ASessionIsMarkedFromItsStartAtAStepThatKeepsTheMarksFew) {
  struct Case {
    std::size_t minutes;
    Marks marks;
  };
  // A mark's index stays below the minute count, so 60 appears at 61 minutes but not at 60.
  // Ten-minute steps would give 71 minutes eight marks (0 to 70); the step becomes 30.
  const Case cases[] = {
      {0, {}},
      {1, {{0, "0分"}}},
      {60, {{0, "0分"}, {10, "10分"}, {20, "20分"}, {30, "30分"}, {40, "40分"}, {50, "50分"}}},
      {61, {{0, "0分"}, {10, "10分"}, {20, "20分"}, {30, "30分"}, {40, "40分"}, {50, "50分"}, {60, "1時間"}}},
      {71, {{0, "0分"}, {30, "30分"}, {60, "1時間"}}},
      {200,
       {{0, "0分"},
        {30, "30分"},
        {60, "1時間"},
        {90, "1時間30分"},
        {120, "2時間"},
        {150, "2時間30分"},
        {180, "3時間"}}},
      {7 * 24 * 60,
       {{0, "0分"},
        {1440, "24時間"},
        {2880, "48時間"},
        {4320, "72時間"},
        {5760, "96時間"},
        {7200, "120時間"},
        {8640, "144時間"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(minutes_from_start_marks(c.minutes), c.marks) << c.minutes;
}

TEST(ChartMarksTest, ASessionsBarNamesItsStartAndRateAndTheAverageWeighsByTime) {
  SessionRecord a;
  a.started = test::local_time(2026, 12, 16, 21, 5, 59);
  a.running_sec = 1800;
  a.totals[SessionTotal::exp_total] = 2'000'000;
  // 2,000,000 in 1800 s is 4,000,000 an hour; the start's 59 seconds are dropped, not rounded up.
  EXPECT_EQ(session_bar_tip(a), "2026-12-16 21:05  4,000,000/時");
  SessionRecord b;
  b.running_sec = 5400;
  b.totals[SessionTotal::exp_total] = 1'000'000;
  // 3,000,000 over two hours, not the mean of 4,000,000 and 666,666.
  EXPECT_DOUBLE_EQ(sessions_average_exp_per_hour({a, b}), 1'500'000.0);
  EXPECT_EQ(sessions_average_exp_per_hour({}), 0.0);
}

}  // namespace
}  // namespace zolva
