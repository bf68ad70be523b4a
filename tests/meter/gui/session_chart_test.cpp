// The bar chart drawn offscreen: bars where the values are, in the colours given.
#include "meter/gui/session_chart.h"

#include <gtest/gtest.h>

#include <QImage>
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

}  // namespace
}  // namespace zolva
