/*
 * Checks the step from what a SessionMeter has counted to the texts shown for it. The tests feed a
 * meter with chat messages or direct breakdown entries and compare the strings that meter_figures,
 * or a single formatter, makes of them. Where elapsed time matters, it comes from a FakeClock the
 * test moves by hand or is passed in as seconds, so the rates are exact. Another test walks the
 * figure table itself and holds it against the visibility labels, since the texts are looked up by
 * the names in that table.
 */
#include "meter/meter_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "meter/fake_clock.h"
#include "meter/meter_visibility.h"
#include "meter/recognizers.h"

namespace zolva {
namespace {

// Hours are not wrapped at a day and grow past two digits: 3,600,062 seconds are 1000 hours, 1
// minute and 2 seconds. A negative time shows as zero.
TEST(MeterFigures, FormatHmsTable) {
  struct Case {
    std::int64_t sec;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},    {59, "00:00:59"},    {61, "00:01:01"},      {3600, "01:00:00"},
      {5399, "01:29:59"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {3600000 + 62, "1000:01:02"},
      {-5, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(format_hms(c.sec), c.text) << c.sec;
}

// The window, the settings switches, the cache and the tool all read the
// figure table: a row that names no switch, shares a name or leaves a gap in
// the tool's keys would show or print wrongly without failing elsewhere.
TEST(MeterFigures, TableIsConsistent) {
  std::set<std::string_view> names, sections;
  std::set<int> json_positions;
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) sections.insert(key);
  for (const MeterFigure& f : METER_FIGURES) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    // The lookup must give the row's own place in the table, found here by pointer distance from
    // the first row.
    EXPECT_EQ(meter_figure_index(f.name), static_cast<std::size_t>(&f - METER_FIGURES.data()));
    // Figures among the controls belong to no switchable section, so they may go without a section
    // and a caption.
    if (f.place != FigurePlace::Controls) {
      EXPECT_TRUE(sections.contains(f.section)) << f.name;
      EXPECT_FALSE(f.caption.empty()) << f.name;
    }
    // These three kinds are worked out from one of the session's totals, so a row must name a
    // total exactly when it is one of them. The same goes for breakdown rows and their breakdown
    // below.
    const bool counted =
        f.kind == FigureKind::Total || f.kind == FigureKind::Rate || f.kind == FigureKind::HolyRate;
    EXPECT_EQ(counted, f.total.has_value()) << f.name;
    EXPECT_EQ(f.kind == FigureKind::Breakdown, f.breakdown != nullptr) << f.name;
    // A row has both a key and a position for the tool's JSON, or neither; a negative position
    // means it is not printed there.
    EXPECT_EQ(f.json_key.empty(), f.json_position < 0) << f.name;
    if (f.json_position >= 0) {
      EXPECT_TRUE(json_positions.insert(f.json_position).second) << f.name;
    }
  }
  // Every switch but the chart's shows a figure, and the tool's keys run 0..n-1.
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) {
    if (key != METER_CHART_SECTION) {
      EXPECT_TRUE(std::ranges::any_of(METER_FIGURES, [&](const MeterFigure& f) { return f.section == key; }))
          << key;
    }
  }
  // Reading the last element of an empty set is undefined, so the test has to stop here rather
  // than go on.
  ASSERT_FALSE(json_positions.empty());
  // The positions are distinct and not negative, so the largest equals the count less one only if
  // there is no gap. With 0, 1, 3 the largest is 3 but the count gives 2.
  EXPECT_EQ(*json_positions.rbegin(), static_cast<int>(json_positions.size()) - 1);
  // An unknown name gives the table's size, one past the last valid index, so callers have to
  // check before indexing.
  EXPECT_EQ(meter_figure_index("no_such_var"), METER_FIGURES.size());
}

TEST(MeterFigures, InitialTextsAndAnEmptyMeter) {
  const MeterFigures initial;
  EXPECT_EQ(initial["holy_h_var"], "聖水/時 0.00");
  EXPECT_EQ(initial["meter_state_var"], "計測: 停止中");
  EXPECT_EQ(initial["meter_btn_var"], "計測開始");
  EXPECT_EQ(initial["meter_fragment_breakdown_var"], "");

  test::FakeClock clock;
  const SessionMeter meter(clock.fn());
  // Not const, because the card texts are blanked further down before the comparison.
  MeterFigures refreshed = meter_figures(meter, 0);
  EXPECT_EQ(refreshed["meter_fragment_breakdown_var"], "(まだありません)");
  EXPECT_EQ(refreshed["meter_elso_breakdown_var"], "(まだありません)");
  EXPECT_EQ(refreshed["holy_water_logs"], "(まだありません)");
  // Apart from the cards, an empty meter shows the initial texts.
  refreshed["meter_fragment_breakdown_var"] = refreshed["meter_elso_breakdown_var"] = "";
  refreshed["holy_water_logs"] = "";
  // Compares all the remaining texts at once, so a figure whose initial text differs from its text
  // for an empty meter fails here.
  EXPECT_EQ(refreshed, initial);
}

TEST(MeterFigures, RunningMeterFigures) {
  test::FakeClock clock;
  SessionMeter meter(clock.fn());
  meter.start();
  meter.apply_message("[ 1時 ] 経験値が 12,500,000,000 上がりました");
  meter.apply_message("[ 1時 ] ルーン経験値が 1,000 上がりました");
  meter.apply_message("[ELSO 1,000ポイント]を[3]個獲得しました");
  meter.apply_message("[ルビコナコアの粉]を[5]個獲得しました");
  meter.apply_message("[ルビコナコアの結晶]を[1]個獲得しました");
  meter.apply_message("[偽・月の女王の軍の地図の切れ端] アイテムを 1,234個獲得しました");
  // The fraction is dropped, leaving 1800 seconds, so each hourly rate below is exactly twice its
  // total. With 1800.4 the rates would come out slightly lower.
  clock.advance(1800.4);
  // The remaining time is passed in by the caller; the meter does not know it.
  const MeterFigures f = meter_figures(meter, 5399);
  EXPECT_EQ(f["exp_total_var"], "12,500,000,000");
  EXPECT_EQ(f["exp_h_var"], "25,000,000,000");
  EXPECT_EQ(f["holy_h_var"], "聖水/時 2.50");
  EXPECT_EQ(f["rune_total_var"], "1,000");
  EXPECT_EQ(f["rune_h_var"], "2,000");
  EXPECT_EQ(f["kill_total_var"], "1");
  EXPECT_EQ(f["kill_h_var"], "2");
  EXPECT_EQ(f["fragment_total_var"], "1,234");
  EXPECT_EQ(f["elso_total_var"], "3,000");
  EXPECT_EQ(f["elso_h_var"], "6,000");
  EXPECT_EQ(f["rubicona_powder_total_var"], "5");
  EXPECT_EQ(f["rubicona_powder_h_var"], "10");
  EXPECT_EQ(f["rubicona_crystal_total_var"], "1");
  EXPECT_EQ(f["rubicona_crystal_h_var"], "2");
  EXPECT_EQ(f["elapsed_var"], "00:30:00");
  EXPECT_EQ(f["magic_eye_var"], "01:29:59");
  EXPECT_EQ(f["meter_btn_var"], "計測停止");
  EXPECT_EQ(f["meter_state_var"], "計測: 実行中");
  EXPECT_EQ(f["meter_fragment_breakdown_var"], "1,234個: 1件");
  EXPECT_EQ(f["meter_elso_breakdown_var"], "3,000Elso: 1件");
}

// The rate is experience per hour divided by 10^10, to two decimals. 20,000,000 in one second is
// 72,000,000,000 an hour, hence 7.20. With no time elapsed it is 0.00 instead of a division by
// zero.
TEST(MeterFigures, HolyWaterRate) {
  struct Case {
    const char* exp_total;
    std::int64_t elapsed;
    const char* text;
  };
  const Case cases[] = {
      {"0", 10, "聖水/時 0.00"},
      {"1000", 0, "聖水/時 0.00"},
      {"25000000000", 3600, "聖水/時 2.50"},
      {"25050000000", 3600, "聖水/時 2.50"},  // 2.505 is a little below itself as a double
      {"1", 1, "聖水/時 0.00"},
      {"20000000", 1, "聖水/時 7.20"},
      // Past 2^53 the rate is worked out exactly.
      {"10000000000000000000000000000000000000000", 1, "聖水/時 3600000000000000000000000000000000.00"},
      {"10000000000000000", 7, "聖水/時 514285714.29"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holy_water_rate_text(parse_int(c.exp_total), c.elapsed), c.text)
        << c.exp_total << " / " << c.elapsed;
}

// Lines are ordered by how often an amount occurred, highest first. Amounts 1 and 5 both occur
// three times, and 1 comes first although 5 was added first, so ties go by the smaller amount.
TEST(MeterFigures, BreakdownOrderAndText) {
  SessionMeter meter;
  for (int i = 0; i < 3; ++i) meter.add_map_fragment_breakdown(5);
  for (int i = 0; i < 3; ++i) meter.add_map_fragment_breakdown(1);
  meter.add_map_fragment_breakdown(2);
  for (int i = 0; i < 1000; ++i) meter.add_map_fragment_breakdown(1000);
  EXPECT_EQ(format_map_fragment_breakdown(meter.map_fragment_breakdown),
            "1,000個: 1,000件\n1個: 3件\n5個: 3件\n2個: 1件");

  meter.add_elso_breakdown(3000);
  meter.add_elso_breakdown(3000);
  meter.add_elso_breakdown(0);
  meter.add_elso_breakdown(parse_int("123456789012345678901234567890"));
  EXPECT_EQ(format_elso_breakdown(meter.elso_breakdown),
            "3,000Elso: 2件\n0Elso: 1件\n123,456,789,012,345,678,901,234,567,890Elso: 1件");
}

// Messages keep their order of arrival and are joined by line breaks, with none after the last.
TEST(MeterFigures, MessageRecordText) {
  SessionMeter meter;
  EXPECT_EQ(format_meter_log(meter.holy_water_logs), "(まだありません)");
  meter.apply_message("[22:00:01] 経験値100億が差引かれ、経験の聖水1個を獲得しました");
  meter.apply_message("[22:00:02] 経験値100億が差引かれ、経験の聖水1個を獲得しました");
  EXPECT_EQ(format_meter_log(meter.holy_water_logs),
            "[22:00:01] 経験値100億が差引かれ、経験の聖水1個を獲得しました\n"
            "[22:00:02] 経験値100億が差引かれ、経験の聖水1個を獲得しました");
  EXPECT_EQ(format_meter_log({"", "b"}), "\nb");  // an empty message keeps its line
}

}  // namespace
}  // namespace zolva
