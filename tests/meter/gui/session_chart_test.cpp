// The bar chart drawn offscreen: bars where the values are, in the colours given.
#include "meter/gui/session_chart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zolva {
namespace {

const ChartColors kColors{QColor("#000010"), QColor("#000020"), QColor("#ffffff"), QColor("#00ff00"),
                          QColor("#ff0000")};

// The share of a column's pixels (below the caption) in a colour.
double share_in_column(const QImage& img, int x, QColor colour) {
  int hits = 0, total = 0;
  for (int y = img.height() / 3; y < img.height() - 5; ++y, ++total)
    if (img.pixelColor(x, y) == colour) ++hits;
  return total ? static_cast<double>(hits) / total : 0;
}

// Pixels of a colour in rows [from, to) of the whole width.
int count_in_rows(const QImage& img, int from, int to, QColor colour) {
  int hits = 0;
  for (int y = std::max(0, from); y < std::min(img.height(), to); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == colour) ++hits;
  return hits;
}

// Pixels where the two drawings differ: text with its smoothed edges,
// however the platform's rasteriser spreads it over exact and blended shades.
int count_changed_in_rows(const QImage& a, const QImage& b, int from, int to) {
  int hits = 0;
  for (int y = std::max(0, from); y < std::min({a.height(), b.height(), to}); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++hits;
  return hits;
}

// Pixels of text drawn in white on the dark chart, smoothed edges included
// (how many come out exactly white depends on the screen's font settings).
int count_light_in_rows(const QImage& img, int from, int to) {
  int hits = 0;
  for (int y = std::max(0, from); y < std::min(img.height(), to); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 100 && c.green() > 100 && c.blue() > 100) ++hits;
    }
  return hits;
}

QImage drawn(SessionChart& chart) {
  chart.resize(400, 150);
  return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SessionChartTest, DrawsABarPerValueScaledToTheLargest) {
  SessionChart chart(kColors);
  chart.set_values({0, 50, 100, 0});
  chart.set_highlight(1);
  const QImage img = drawn(chart);
  // Four columns of 98 pixels: the middle of each.
  const double empty = share_in_column(img, 4 + 49, kColors.bar);
  const double half = share_in_column(img, 4 + 98 + 49, kColors.highlight);
  const double full = share_in_column(img, 4 + 2 * 98 + 49, kColors.bar);
  EXPECT_EQ(empty, 0.0);
  EXPECT_GT(full, 0.9);
  EXPECT_NEAR(half, full * 0.75, 0.2);  // half the height, the upper third not counted
  EXPECT_EQ(share_in_column(img, 4 + 98 + 49, kColors.bar), 0.0);
  EXPECT_EQ(img.pixelColor(60, img.height() / 2 - 10).rgb(), kColors.background.rgb());
  EXPECT_EQ(chart.scale_text(), QStringLiteral("100/時"));
}

TEST(SessionChartTest, OddValuesDrawAsNothingAndHugeOnesStillScale) {
  SessionChart chart(kColors);
  chart.set_values({std::numeric_limits<double>::quiet_NaN(), -5, 0});
  EXPECT_EQ(chart.values(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(chart.scale_text(), QStringLiteral("0/時"));
  drawn(chart);  // nothing to scale by: no bar, no division by zero
  // Past 30 digits, the bounded form of the meter's figures.
  chart.set_values({1e30, 5e29});
  EXPECT_EQ(chart.scale_text(), QStringLiteral("1,000,000,000,000…(31桁)/時"));
  QImage img = drawn(chart);
  EXPECT_GT(share_in_column(img, 100, kColors.bar), 0.9);
  // Past the range of a double: the tallest bar, and the exact top in the scale.
  const Tally huge = *Tally::from_decimal("12345678901234567890" + std::string(400, '0'));
  chart.set_values({std::numeric_limits<double>::infinity(), 5}, huge);
  EXPECT_EQ(chart.scale_text(), QStringLiteral("123,456,789,012,345…(420桁)/時"));
  img = drawn(chart);
  EXPECT_GT(share_in_column(img, 100, kColors.bar), 0.9);
  chart.set_values({1234567, 1});
  EXPECT_EQ(chart.scale_text(), QStringLiteral("1,234,567/時"));
}

TEST(SessionChartTest, MoreValuesThanPixelsShowTheTallestOfEachColumn) {
  SessionChart chart(kColors);
  std::vector<double> many(5000, 0.0);
  many[2500] = 10;  // one tall session among many empty ones, in the middle
  many[4999] = 5;
  chart.set_values(many);
  chart.set_highlight(4999);
  const QImage img = drawn(chart);
  // 392 columns for 5000 values: value 2500 falls on column 196.
  EXPECT_GT(share_in_column(img, 4 + 196, kColors.bar), 0.9);
  EXPECT_EQ(share_in_column(img, 4 + 100, kColors.bar), 0.0);
  EXPECT_GT(share_in_column(img, 4 + 391, kColors.highlight), 0.3);
}

// An empty chart says so in the middle, until a value rises above zero.
TEST(SessionChartTest, TheEmptyTextIsDrawnOnlyWhileNothingIsAboveZero) {
  const QColor text = kColors.text;
  struct Case {
    std::vector<double> values;
    bool empty_text;
  };
  const Case cases[] = {{{}, true}, {{0, 0, 0}, true}, {{0, 5}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    SessionChart chart(kColors);
    chart.set_values(c.values);
    const QImage silent = drawn(chart);
    chart.set_empty_text(QStringLiteral("まだ記録がありません"));
    const QImage img = drawn(chart);
    EXPECT_EQ(chart.shows_empty_text(), c.empty_text);
    const int middle = count_changed_in_rows(img, silent, img.height() / 3, img.height() * 2 / 3);
    if (c.empty_text) {
      EXPECT_GT(middle, 20);
    } else {
      EXPECT_EQ(img, silent);
    }
    EXPECT_EQ(count_in_rows(silent, silent.height() / 3, silent.height() * 2 / 3, text), 0);
  }
}

// The time marks write their labels under the bars they name; the average
// is a line across.
TEST(SessionChartTest, MarksStandUnderTheirBarsAndTheAverageIsALineAcross) {
  SessionChart chart(kColors);
  chart.set_values(std::vector<double>(60, 100.0));
  const QImage plain = drawn(chart);
  const std::vector<ChartMark> marks = minutes_back_marks(60);
  chart.set_marks(marks);
  const QImage marked = drawn(chart);
  for (const ChartMark& m : marks)
    EXPECT_EQ(chart.value_at(static_cast<int>(chart.bar_center(m.index))), m.index);
  const int bottom_band = chart.fontMetrics().height() + 2;
  EXPECT_EQ(count_light_in_rows(plain, plain.height() - bottom_band, plain.height()), 0);
  EXPECT_GT(count_light_in_rows(marked, marked.height() - bottom_band, marked.height()), 50);

  chart.set_values({100, 50, 0, 25});
  chart.set_marks({});
  const auto best_row = [](const QImage& img, QColor colour) {
    int best = 0;
    for (int y = img.height() / 4; y < img.height() - 4; ++y)
      best = std::max(best, count_in_rows(img, y, y + 1, colour));
    return best;
  };
  EXPECT_EQ(best_row(drawn(chart), kColors.highlight), 0);
  chart.set_average(40);
  EXPECT_GT(best_row(drawn(chart), kColors.highlight), 392 / 2);
  chart.set_average(std::nullopt);
  EXPECT_EQ(best_row(drawn(chart), kColors.highlight), 0);
}

TEST(SessionChartTest, HoveringABarShowsItsText) {
  SessionChart chart(kColors);
  chart.set_values({10, 20, 30});
  chart.set_bar_tips({QStringLiteral("a"), QStringLiteral("2026-12-16 21:05  20/時"), QStringLiteral("c")});
  chart.resize(400, 150);
  chart.show();
  const QPoint over(static_cast<int>(chart.bar_center(1)), chart.height() / 2);
  QHelpEvent help(QEvent::ToolTip, over, chart.mapToGlobal(over));
  QApplication::sendEvent(&chart, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("2026-12-16 21:05  20/時"));
  EXPECT_EQ(chart.value_at(2), -1);  // the frame, left of the bars
}

}  // namespace
}  // namespace zolva
