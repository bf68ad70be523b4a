#pragma once
// A small bar chart of per-hour rates: one bar per value, oldest on the
// left, the highest value written at the top. Below the bars, optional time
// marks; over them, an optional average line and a text per bar on hover;
// while nothing is above zero, an optional text in their place. Colours come
// from the caller, so the chart follows whatever window holds it.
#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "meter/chart_marks.h"
#include "meter/history_view.h"
#include "meter/tally.h"

namespace zolva {

struct ChartColors {
  // The window theme's violet background, pale text, frame and blue accent.
  QColor background{0x24, 0x1b, 0x3a};
  QColor frame{0x4a, 0x3a, 0x70};
  QColor text{0xef, 0xe8, 0xff};
  QColor bar{0x4f, 0x76, 0xff};
  QColor highlight{0xff, 0xe0, 0x82};  // the chosen bar and the average
};

class SessionChart : public QWidget {
 public:
  explicit SessionChart(ChartColors colors = {}, QWidget* parent = nullptr);

  // Values below 0 or not a number draw as 0; +infinity (a rate past the
  // range of a double) as tall as the chart. `top` is the largest value
  // exactly, for the scale; without it the scale reads the values.
  void set_values(std::vector<double> values, std::optional<Tally> top = std::nullopt);
  void set_series(const ChartSeries& series) { set_values(series.values, series.top); }
  const std::vector<double>& values() const { return values_; }
  // The caption at the top left ("経験値/時 (直近60分)").
  void set_caption(const QString& caption);
  // The bar drawn in the highlight colour; -1 for none.
  void set_highlight(int index);
  // The text of the scale: the largest value truncated, in the bounded form
  // of the meter's figures ("1,234,567", "1,234,567,890,123…(40桁)"), "/時" appended.
  QString scale_text() const;
  // Shown in the middle while no value is above zero; "" for none.
  void set_empty_text(const QString& text);
  bool shows_empty_text() const;
  // Labels under the bars of their values.
  void set_marks(std::vector<ChartMark> marks);
  const std::vector<ChartMark>& marks() const { return marks_; }
  // A line across at this value, labelled "平均 {value}/時"; none when absent.
  void set_average(std::optional<double> value);
  std::optional<double> average() const { return average_; }
  // The hover text of each bar, in the values' order.
  void set_bar_tips(std::vector<QString> tips);
  const std::vector<QString>& bar_tips() const { return tips_; }
  // The value whose bar is drawn at x (in the chart's coordinates), or -1.
  int value_at(int x) const;
  // Where the bar of value i is drawn, across.
  double bar_center(std::size_t i) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect plot_area() const;

  ChartColors colors_;
  std::vector<double> values_;
  std::optional<Tally> top_;
  QString caption_;
  int highlight_ = -1;
  QString empty_text_;
  std::vector<ChartMark> marks_;
  std::optional<double> average_;
  std::vector<QString> tips_;
};

}  // namespace zolva
