/*
 * Keeps a chart's values and decorations and paints them with QPainter. The setters store what
 * they get and ask for a repaint where the picture depends on it. No geometry is stored: painting,
 * the hover lookup and bar_center() each take plot_area() anew from the current size, font and
 * marks. These three must go on sharing one split of the width: a slot per value while the values
 * fit, otherwise pixel columns that hold several values each.
 */
#include "meter/gui/session_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "meter/meter_figures.h"
#include "meter/tally.h"

namespace zolva {

namespace {

constexpr int kMargin = 4;
constexpr int kTick = 3;

// Rates shown like the meter's figures: truncated and grouped, past a
// screenful of digits in their bounded form.
QString rate_text(double value) {
  if (!std::isfinite(value)) return QStringLiteral("?");
  // Every digit of the double, of which the bounded form keeps the leading ones.
  char digits[400];
  // The largest finite double has 309 digits before the point, so the buffer holds any of them;
  // infinity and NaN have already returned above.
  std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value));
  return QString::fromStdString(bounded_number_text(digits, std::string_view(digits).size()));
}

}  // namespace

SessionChart::SessionChart(ChartColors colors, QWidget* parent)
    : QWidget(parent), colors_(std::move(colors)) {
  // Qt no longer clears the background before a paint, so paintEvent() has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SessionChart::set_values(std::vector<double> values, std::optional<Tally> top) {
  // Cleaned before the comparison below: a NaN is unequal even to itself and would make every
  // refresh look like a change.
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

void SessionChart::set_empty_text(const QString& text) {
  empty_text_ = text;
  update();
}

// Also true with no values at all, since none_of holds for an empty range; paintEvent() therefore
// draws the text before it returns for lack of values.
bool SessionChart::shows_empty_text() const {
  return !empty_text_.isEmpty() &&
         std::none_of(values_.begin(), values_.end(), [](double v) { return v > 0; });
}

void SessionChart::set_marks(std::vector<ChartMark> marks) {
  if (marks == marks_) return;
  marks_ = std::move(marks);
  update();
}

void SessionChart::set_average(std::optional<double> value) {
  // What is left is finite and above zero, so the division by the top value in paintEvent() gives
  // a usable height.
  if (value && (!std::isfinite(*value) || *value <= 0)) value.reset();
  average_ = value;
  update();
}

// No repaint: the tips are read only when a tooltip is asked for.
void SessionChart::set_bar_tips(std::vector<QString> tips) { tips_ = std::move(tips); }

QString SessionChart::scale_text() const {
  const double top = values_.empty() ? 0.0 : *std::max_element(values_.begin(), values_.end());
  // The exact top is used only alongside values, so an empty chart reads 0 whatever top came with
  // it.
  if (top_ && !values_.empty())
    return QString::fromStdString(bounded_tally_text(*top_)) + QStringLiteral("/時");
  return rate_text(top) + QStringLiteral("/時");
}

QSize SessionChart::sizeHint() const { return {320, 110}; }
QSize SessionChart::minimumSizeHint() const { return {120, 60}; }

// The area between the caption line and, if there are marks, their ticks and labels. In a 320 by
// 110 widget with text 15 high it starts at y 21 and is 312 wide and 85 high, or 67 high with
// marks. In a tiny widget the sizes can be zero or negative, which callers check.
QRect SessionChart::plot_area() const {
  const int text_h = fontMetrics().height();
  const int below = marks_.empty() ? 0 : kTick + text_h;
  const int top = kMargin + text_h + 2;
  return {kMargin, top, width() - 2 * kMargin, height() - kMargin - top - below};
}

double SessionChart::bar_center(std::size_t i) const {
  const QRect area = plot_area();
  const std::size_t n = values_.size();
  if (n == 0 || area.width() <= 0) return area.left();
  const auto columns = static_cast<std::size_t>(area.width());
  // 60 values on 312 pixels get slots of 5.2, so bar 0 is centred 2.6 from the left edge; 624
  // values share columns in pairs, so value 3 lies in column 1.
  if (n <= columns)
    return area.left() + (static_cast<double>(i) + 0.5) * area.width() / static_cast<double>(n);
  return area.left() + static_cast<double>(i * columns / n) + 0.5;
}

int SessionChart::value_at(int x) const {
  const QRect area = plot_area();
  const std::size_t n = values_.size();
  if (n == 0 || area.width() <= 0 || x < area.left() || x > area.right()) return -1;
  const auto columns = static_cast<std::size_t>(area.width());
  const auto offset = static_cast<std::size_t>(x - area.left());
  // A bar a slot of width/n, or, with more values than pixels, a pixel
  // column starting at this value: the same division either way.
  const std::size_t i = offset * n / columns;
  // right() is the last pixel inside the area, so offset stays below columns and i below n; the
  // min only guards that bound.
  return static_cast<int>(std::min(i, n - 1));
}

bool SessionChart::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QWidget::event(e);
  auto* help = static_cast<QHelpEvent*>(e);
  const int i = value_at(help->pos().x());
  // There may be fewer tips than values; a bar without one, or with an empty one, hides the
  // tooltip left from the bar before.
  if (i < 0 || static_cast<std::size_t>(i) >= tips_.size() || tips_[static_cast<std::size_t>(i)].isEmpty()) {
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  QToolTip::showText(help->globalPos(), tips_[static_cast<std::size_t>(i)], this);
  return true;
}

void SessionChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.background);
  p.setPen(colors_.frame);
  // An outline one pixel wide reaches a pixel past the rectangle's right and bottom, hence the
  // smaller rectangle.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics fm(font());
  const int text_h = fm.height();
  p.setPen(colors_.text);
  const QRect top_line(kMargin, kMargin, width() - 2 * kMargin, text_h);
  p.drawText(top_line, Qt::AlignLeft | Qt::AlignVCenter, caption_);
  p.drawText(top_line, Qt::AlignRight | Qt::AlignVCenter, scale_text());
  const QRect area = plot_area();
  if (area.width() <= 0 || area.height() <= 0) return;
  if (shows_empty_text()) {
    p.setPen(colors_.text);
    p.drawText(area, Qt::AlignCenter, empty_text_);
  }
  // Has to come before max_element is dereferenced further down.
  if (values_.empty()) return;
  p.setPen(colors_.frame);
  p.drawLine(area.bottomLeft(), area.bottomRight());

  // The time marks: a tick under the bar and its label, those that would
  // run into the one before left out.
  int free_from = 0;
  for (const ChartMark& m : marks_) {
    // Marks and values are set separately, so a mark may point past the current values.
    if (m.index >= values_.size()) continue;
    const int x = static_cast<int>(bar_center(m.index));
    p.setPen(colors_.frame);
    p.drawLine(x, area.bottom() + 1, x, area.bottom() + kTick);
    const QString label = QString::fromStdString(m.label);
    const int w = fm.horizontalAdvance(label);
    // Centred under the tick but kept inside the widget: at x 310 a label 40 wide in a 320 wide
    // widget starts at 280 instead of 290.
    const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
    if (left < free_from) continue;
    p.setPen(colors_.text);
    p.drawText(QRect(left, area.bottom() + kTick + 1, w, text_h), Qt::AlignCenter, label);
    free_from = left + w + fm.horizontalAdvance(QLatin1Char(' '));
  }

  const double top = *std::max_element(values_.begin(), values_.end());
  // With all values zero the axis and marks stay, while bars and the average line, which are
  // scaled by top, are left out.
  if (top <= 0) return;
  p.setPen(Qt::NoPen);
  const auto draw_bar = [&](double left, double width, double value, bool highlighted) {
    if (value <= 0) return;
    // Infinity divided by an infinite top would be NaN, so it takes the full height directly.
    // Other positive values get at least one pixel: 1 against a top of 1000 would be 0.085 pixels
    // of 85.
    const double h = std::isinf(value) ? area.height() : std::max(1.0, value / top * area.height());
    p.setBrush(highlighted ? colors_.highlight : colors_.bar);
    p.drawRect(QRectF(left, area.bottom() + 1 - h, width, h));
  };
  const std::size_t n = values_.size();
  const auto columns = static_cast<std::size_t>(area.width());
  if (n <= columns) {
    const double step = static_cast<double>(area.width()) / static_cast<double>(n);
    // Narrow bars touch, as a gap would eat too much of them; at a step of 5.2 the bar is 4.2
    // wide.
    const double gap = step >= 4 ? 1.0 : 0.0;
    for (std::size_t i = 0; i < n; ++i)
      draw_bar(area.left() + static_cast<double>(i) * step, std::max(1.0, step - gap), values_[i],
               static_cast<int>(i) == highlight_);
  } else {
    // More values than pixels: one bar a pixel column, as tall as the
    // tallest value falling on it, so a long period costs its width, not
    // its length.
    for (std::size_t c = 0; c < columns; ++c) {
      // Each column ends where the next begins and the last ends at n, so no value is skipped or
      // counted twice. With n above columns, no column is empty.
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

  if (average_) {
    // An average above the highest bar is held at the top edge; half the top value on 85 pixels
    // lies 42.5 above the base.
    const double y = area.bottom() + 1 - std::min(*average_ / top, 1.0) * area.height();
    QPen dashed(colors_.highlight);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    const QString label = QStringLiteral("平均 ") + rate_text(*average_) + QStringLiteral("/時");
    // Above the line, or below it when the line runs along the top.
    const int label_top = y - text_h >= area.top() ? static_cast<int>(y) - text_h : static_cast<int>(y) + 1;
    p.setPen(colors_.highlight);
    p.drawText(QRect(area.left() + 2, label_top, area.width() - 4, text_h), Qt::AlignLeft | Qt::AlignVCenter,
               label);
  }
}

}  // namespace zolva
