#include "meter/figure_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meter/fake_clock.h"
#include "meter/recognizers.h"

namespace zolva {
namespace {

// A number of `length` digits: 1234567890 repeated.
Tally long_number(std::size_t length) {
  std::vector<std::uint8_t> digits(length);
  for (std::size_t i = 0; i < length; ++i) digits[i] = static_cast<std::uint8_t>((i + 1) % 10);
  return Tally::from_digit_values(digits);
}

TEST(BoundedNumberText, ShortInFullLongByItsLeadAndLength) {
  const struct {
    std::string leading;
    std::uint64_t length;
    const char* text;
  } cases[] = {
      {"0", 1, "0"},
      {"1234567", 7, "1,234,567"},
      {std::string(30, '9'), 30, "999,999,999,999,999,999,999,999,999,999"},
      {"1" + std::string(30, '0'), 31, "1,000,000,000,000…(31桁)"},  // cut where a comma falls
      {"12345678901234567890", 1'000'000, "1,234,567,890,123…(1,000,000桁)"},
      {"12345678901234567890", 1'000'001, "12,345,678,901,234…(1,000,001桁)"},
      {"12345678901234567890", 1'000'002, "123,456,789,012,345…(1,000,002桁)"},
      {"98", 2'000'000'000, "98…(2,000,000,000桁)"},  // fewer leading digits than wanted
  };
  for (const auto& c : cases) EXPECT_EQ(bounded_number_text(c.leading, c.length), c.text) << c.length;
}

// While every total is short the viewer shows exactly what meter_figures gives.
TEST(MeterFigureCache, ShortTotalsShowAsTheyAlwaysDid) {
  test::FakeClock clock;
  SessionMeter meter(clock.fn());
  MeterFigureCache cache;
  EXPECT_EQ(cache.refresh(meter, 0), meter_figures(meter, 0));
  meter.start();
  meter.apply_message("[22時00分00秒] 経験値が 12,345 上がりました。");
  meter.apply_message("[22時00分01秒] [ELSO 1,000ポイント]を[3]個獲得しました");
  meter.totals[SessionTotal::rune_total] =
      Tally{999'999'999'999'999'999ULL} * Tally{999'999'999ULL};  // 27 digits
  for (const double seconds : {0.0, 1.0, 59.0, 3600.0, 86400.0 * 400}) {
    clock.advance(seconds);
    EXPECT_EQ(cache.refresh(meter, 75), meter_figures(meter, 75)) << seconds;
  }
  EXPECT_EQ(cache.exact_total("rune_total_var"), meter.totals[SessionTotal::rune_total].grouped());
  EXPECT_EQ(cache.exact_total("elso_h_var"), "");
}

// A million-digit ELSO total shows bounded, as do its rate, its breakdown line
// and the holy-water rate of such experience; the exact value stays at hand.
TEST(MeterFigureCache, MillionDigitTotalsShowBounded) {
  test::FakeClock clock;
  SessionMeter meter(clock.fn());
  meter.start();
  const Tally huge = long_number(1'000'000);
  meter.totals[SessionTotal::elso_total] = huge;
  meter.add_elso_breakdown(huge);
  meter.totals[SessionTotal::exp_total] = huge;
  clock.advance(3600);  // an hour: each rate equals its total
  MeterFigureCache cache;
  const MeterFigures f = cache.refresh(meter, 0);
  const std::string shown = "1,234,567,890,123…(1,000,000桁)";
  EXPECT_EQ(f["elso_total_var"], shown);
  EXPECT_EQ(f["elso_h_var"], shown);
  EXPECT_EQ(f["exp_h_var"], shown);
  EXPECT_EQ(f["meter_elso_breakdown_var"], shown + "Elso: 1件");
  EXPECT_EQ(f["holy_h_var"], "聖水/時 123,456,789,012,345…(999,990桁)");
  EXPECT_EQ(cache.exact_total("elso_total_var"), huge.grouped());

  clock.advance(3600);  // two hours: half of it
  EXPECT_EQ(cache.refresh(meter, 0)["elso_h_var"], "617,283,945,061,728…(999,999桁)");

  // A changed total is shown afresh.
  meter.totals[SessionTotal::elso_total] = Tally{5};
  EXPECT_EQ(cache.refresh(meter, 0)["elso_total_var"], "5");
  EXPECT_EQ(cache.exact_total("elso_total_var"), "5");
}

}  // namespace
}  // namespace zolva
