/*
 * Paints a whole list of task lines in one widget and works out by arithmetic which line a point
 * or a dirty area belongs to. Line height plus gap is the common step: line_rect() multiplies by
 * it, while line_at() and paintEvent() divide by it, so the three have to agree. set_lines()
 * replaces the data and repaints, and asks for a new layout when the number of lines changed.
 * Tooltips and the wheel both go through line_at() to tell a line from a gap.
 */
#include "tasks/gui/tasks_overlay_lines.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace zolva {

namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 4;
constexpr int kGap = 3;  // below every line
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

TasksOverlayLines::TasksOverlayLines(QWidget* parent)
    : QWidget(parent),
      badge_font_(bold_at(font(), TASKS_OVERLAY_BADGE_PT)),
      text_font_(bold_at(font(), TASKS_OVERLAY_LINE_PT)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TasksOverlayLines::set_lines(std::vector<TasksOverlayLine> lines) {
  if (lines == lines_) return;
  const bool resized = lines.size() != lines_.size();
  lines_ = std::move(lines);
  // The height in sizeHint() follows from the count, so the layout has to ask again; new text in
  // the same number of lines needs a repaint alone.
  if (resized) updateGeometry();
  update();
}

int TasksOverlayLines::line_height() const {
  return std::max(QFontMetrics(badge_font_).height(), QFontMetrics(text_font_).height()) + 2 * kPadY;
}

QRect TasksOverlayLines::line_rect(int i) const {
  const int h = line_height();
  return {0, i * (h + kGap), width(), h};
}

int TasksOverlayLines::line_at(const QPoint& pos) const {
  if (pos.y() < 0 || pos.x() < 0 || pos.x() >= width()) return -1;
  const int i = pos.y() / (line_height() + kGap);
  return i < count() && line_rect(i).contains(pos) ? i : -1;
}

TasksOverlayLines::Boxes TasksOverlayLines::boxes(const QRect& line) const {
  const QRect inner = line.adjusted(kPadX, kPadY, -kPadX, -kPadY);
  const int badge_w = digits_wide(badge_font_, kBadgeChars);
  const int count_w = digits_wide(text_font_, kCountChars);
  Boxes b;
  b.badge = QRect(inner.left(), inner.top(), badge_w, inner.height());
  b.count = QRect(inner.right() - count_w + 1, inner.top(), count_w, inner.height());
  const int title_left = b.badge.right() + 1 + kBadgeGap;
  // In a narrow widget the count may start left of the title; the width then becomes 0 rather than
  // negative.
  b.title = QRect(title_left, inner.top(), std::max(0, b.count.left() - title_left), inner.height());
  return b;
}

// The index is not checked: i must lie in 0 to count() - 1.
QString TasksOverlayLines::shown_title(int i) const {
  return QFontMetrics(text_font_)
      .elidedText(qs(lines_[static_cast<std::size_t>(i)].title), Qt::ElideRight,
                  boxes(line_rect(i)).title.width());
}

QSize TasksOverlayLines::sizeHint() const {
  const int min_w =
      2 * kPadX + digits_wide(badge_font_, kBadgeChars) + kBadgeGap + digits_wide(text_font_, kCountChars);
  // The gap is counted below the last line too, as in line_rect's step.
  return {min_w + digits_wide(text_font_, 8), count() * (line_height() + kGap)};
}

// The minimum height is the full height, so a low window makes the canvas scroll instead of
// squeezing the lines.
QSize TasksOverlayLines::minimumSizeHint() const { return {line_height() * 3, sizeHint().height()}; }

bool TasksOverlayLines::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int i = line_at(help->pos());
    if (i < 0) {
      QToolTip::hideText();
    } else {
      // Given the line's rectangle, Qt hides the tip once the mouse leaves that line, so a
      // neighbour's title never stays up over it.
      QToolTip::showText(help->globalPos(), qs(lines_[static_cast<std::size_t>(i)].title), this,
                         line_rect(i));
    }
    return true;
  }
  return QWidget::event(e);
}

void TasksOverlayLines::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QColor line_bg(qs(TASKS_OVERLAY_LINE_BG)), badge_fg(qs(TASKS_OVERLAY_BADGE_FG));
  const int step = line_height() + kGap;
  const int first = std::max(0, e->rect().top() / step);
  const int last = std::min(count() - 1, e->rect().bottom() / step);
  for (int i = first; i <= last; ++i) {
    const TasksOverlayLine& line = lines_[static_cast<std::size_t>(i)];
    const QRect r = line_rect(i);
    const QColor outline(qs(line.color));
    p.fillRect(r, line_bg);
    p.setPen(outline);
    // A one-pixel pen draws one pixel past the rectangle's width and height; without the shrink
    // the bottom edge would fall into the gap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const Boxes b = boxes(r);
    p.fillRect(b.badge, outline);
    p.setFont(badge_font_);
    p.setPen(badge_fg);
    p.drawText(b.badge, Qt::AlignCenter, qs(line.badge));
    p.setFont(text_font_);
    p.setPen(QColor(qs(line.title_fg)));
    p.drawText(b.title, Qt::AlignLeft | Qt::AlignVCenter, shown_title(i));
    p.setPen(QColor(qs(line.count_fg)));
    p.drawText(b.count, Qt::AlignRight | Qt::AlignVCenter, qs(line.count));
  }
}

void TasksOverlayLines::wheelEvent(QWheelEvent* e) {
  // The callback may be unset, so it is tested before the call.
  if (line_at(e->position().toPoint()) < 0 && on_gap_wheel) on_gap_wheel(e);
  e->accept();
}

}  // namespace zolva
