#include "meter/gui/session_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "meter/meter_figures.h"
#include "meter/tally.h"

namespace zolva {

SessionChart::SessionChart(ChartColors colors, QWidget* parent)
    : QWidget(parent), colors_(std::move(colors)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SessionChart::set_values(std::vector<double> values, std::optional<Tally> top) {
  for (double& v : values)
    if (std::isnan(v) || v < 0) v = 0;
  if (values == values_ && top == top_) return;  // a tick that changed nothing repaints nothing
  values_ = std::move(values);
  top_ = std::move(top);
  update();
}

void SessionChart::set_caption(const QString& caption) {
  caption_ = caption;
  update();
}

void SessionChart::set_highlight(int index) {
  highlight_ = index;
  update();
}

QString SessionChart::scale_text() const {
  const double top = values_.empty() ? 0.0 : *std::max_element(values_.begin(), values_.end());
  std::string text;
  if (top_ && !values_.empty()) {
    text = bounded_tally_text(*top_);
  } else if (std::isfinite(top)) {
    // Every digit of the double, of which the bounded form keeps the leading ones.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", std::trunc(top));
    text = bounded_number_text(digits, std::string_view(digits).size());
  } else {
    text = "?";
  }
  return QString::fromStdString(text) + QStringLiteral("/時");
}

QSize SessionChart::sizeHint() const { return {320, 110}; }
QSize SessionChart::minimumSizeHint() const { return {120, 60}; }

void SessionChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.background);
  p.setPen(colors_.frame);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics fm(font());
  const int margin = 4;
  const int text_h = fm.height();
  p.setPen(colors_.text);
  const QRect top_line(margin, margin, width() - 2 * margin, text_h);
  p.drawText(top_line, Qt::AlignLeft | Qt::AlignVCenter, caption_);
  p.drawText(top_line, Qt::AlignRight | Qt::AlignVCenter, scale_text());
  const QRect area(margin, margin + text_h + 2, width() - 2 * margin, height() - 2 * margin - text_h - 2);
  if (area.width() <= 0 || area.height() <= 0 || values_.empty()) return;
  const double top = *std::max_element(values_.begin(), values_.end());
  p.setPen(colors_.frame);
  p.drawLine(area.bottomLeft(), area.bottomRight());
  if (top <= 0) return;
  p.setPen(Qt::NoPen);
  const auto draw_bar = [&](double left, double width, double value, bool highlighted) {
    if (value <= 0) return;
    const double h = std::isinf(value) ? area.height() : std::max(1.0, value / top * area.height());
    p.setBrush(highlighted ? colors_.highlight : colors_.bar);
    p.drawRect(QRectF(left, area.bottom() + 1 - h, width, h));
  };
  const std::size_t n = values_.size();
  const auto columns = static_cast<std::size_t>(area.width());
  if (n <= columns) {
    const double step = static_cast<double>(area.width()) / static_cast<double>(n);
    const double gap = step >= 4 ? 1.0 : 0.0;
    for (std::size_t i = 0; i < n; ++i)
      draw_bar(area.left() + static_cast<double>(i) * step, std::max(1.0, step - gap), values_[i],
               static_cast<int>(i) == highlight_);
    return;
  }
  // More values than pixels: one bar a pixel column, as tall as the tallest
  // value falling on it, so a long period costs its width, not its length.
  for (std::size_t c = 0; c < columns; ++c) {
    const std::size_t from = c * n / columns, to = (c + 1) * n / columns;
    double tallest = 0;
    bool highlighted = false;
    for (std::size_t i = from; i < to; ++i) {
      tallest = std::max(tallest, values_[i]);
      highlighted = highlighted || static_cast<int>(i) == highlight_;
    }
    draw_bar(area.left() + static_cast<double>(c), 1.0, tallest, highlighted);
  }
}

}  // namespace zolva
