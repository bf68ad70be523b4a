/*
 * Paints one task from the TaskTrackerLine it holds. set_line stores new data and asks for a
 * repaint; paintEvent then takes three rectangles from boxes() and draws badge, title and count
 * into them over a filled, outlined frame. shown_title() measures with the same font and title box
 * as the painting, so its result matches the screen. Both fonts are derived once, in the
 * constructor, from the widget's font at that moment.
 */
#include "tasks/gui/task_tracker_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace zolva {

namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 4;
constexpr int kBadgeGap = 6;
constexpr int kBadgeChars = 2;
constexpr int kCountChars = 6;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont bold_at(const QFont& base, int pt) {
  QFont f = base;
  f.setBold(true);
  f.setPointSize(pt);
  return f;
}

int digits_wide(const QFont& f, int n) { return QFontMetrics(f).horizontalAdvance(QLatin1Char('0')) * n; }

}  // namespace

TaskTrackerLineWidget::TaskTrackerLineWidget(QWidget* parent)
    : QWidget(parent),
      badge_font_(bold_at(font(), TRACKER_BADGE_PT)),
      text_font_(bold_at(font(), TRACKER_LINE_PT)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Qt no longer clears the background before a paint, so paintEvent has to fill the whole rect
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TaskTrackerLineWidget::set_line(const TaskTrackerLine& line) {
  if (line == line_) return;
  const bool new_title = line.title != line_.title;
  line_ = line;
  if (new_title) setToolTip(qs(line_.title));
  update();
}

TaskTrackerLineWidget::Boxes TaskTrackerLineWidget::boxes() const {
  const QRect inner = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
  // At least two digits wide, so short badges line up from line to line; a wider badge text, plus
  // 4 px, pushes the title's left edge to the right.
  const int badge_w =
      std::max(digits_wide(badge_font_, kBadgeChars), QFontMetrics(badge_font_).horizontalAdvance(qs(line_.badge)) + 4);
  const int count_w = digits_wide(text_font_, kCountChars);
  Boxes b;
  b.badge = QRect(inner.left(), inner.top(), badge_w, inner.height());
  // QRect::right() is left + width - 1, hence the + 1: in a widget 300 px wide with count_w 60,
  // inner runs from 6 to 293 and the count from 234 to 293.
  b.count = QRect(inner.right() - count_w + 1, inner.top(), count_w, inner.height());
  const int title_left = b.badge.right() + 1 + kBadgeGap;
  b.title = QRect(title_left, inner.top(), std::max(0, b.count.left() - title_left), inner.height());
  return b;
}

QString TaskTrackerLineWidget::shown_title() const {
  return QFontMetrics(text_font_).elidedText(qs(line_.title), Qt::ElideRight, boxes().title.width());
}

QSize TaskTrackerLineWidget::sizeHint() const {
  const int text_h = std::max(QFontMetrics(badge_font_).height(), QFontMetrics(text_font_).height());
  // Measured from the fonts and fixed character counts, not from line_, so set_line needs no
  // updateGeometry.
  const int min_w = 2 * kPadX + digits_wide(badge_font_, kBadgeChars) + kBadgeGap + digits_wide(text_font_, kCountChars);
  return {min_w + digits_wide(text_font_, 8), text_h + 2 * kPadY};
}

QSize TaskTrackerLineWidget::minimumSizeHint() const { return {sizeHint().height() * 3, sizeHint().height()}; }

void TaskTrackerLineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor outline(qs(line_.color));
  p.fillRect(rect(), QColor(qs(TRACKER_LINE_BG)));
  p.setPen(outline);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const Boxes b = boxes();
  p.fillRect(b.badge, outline);
  p.setFont(badge_font_);
  p.setPen(QColor(qs(TRACKER_BADGE_FG)));
  p.drawText(b.badge, Qt::AlignCenter, qs(line_.badge));
  p.setFont(text_font_);
  p.setPen(QColor(qs(line_.title_fg)));
  p.drawText(b.title, Qt::AlignLeft | Qt::AlignVCenter, shown_title());
  p.setPen(QColor(qs(line_.count_fg)));
  p.drawText(b.count, Qt::AlignRight | Qt::AlignVCenter, qs(line_.count));
}

void TaskTrackerLineWidget::wheelEvent(QWheelEvent* e) { e->accept(); }

}  // namespace zolva
