#pragma once
// The tasks of one tab of the tasks overlay, painted by one widget: each line
// a dark frame outlined in the rule's colour with the type badge, the title
// (cut with "…" when the window is narrow, whole in the tooltip) and the count
// at the right edge, 3 px apart. One widget for all lines keeps a redraw of
// hundreds of tasks to a repaint.
#include <QFont>
#include <QWidget>
#include <functional>
#include <vector>

#include "tasks/task_views.h"

class QWheelEvent;

namespace zolva {

class TasksOverlayLines : public QWidget {
 public:
  explicit TasksOverlayLines(QWidget* parent = nullptr);

  // Repaints only when something shown changed.
  void set_lines(std::vector<TasksOverlayLine> lines);
  const std::vector<TasksOverlayLine>& lines() const { return lines_; }
  int count() const { return static_cast<int>(lines_.size()); }
  QRect line_rect(int i) const;
  // A line's title as painted at the current width.
  QString shown_title(int i) const;

  // The wheel over the gaps between lines; over a line it does nothing.
  std::function<void(QWheelEvent*)> on_gap_wheel;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  struct Boxes {
    QRect badge, title, count;
  };
  Boxes boxes(const QRect& line) const;
  int line_height() const;
  int line_at(const QPoint& pos) const;  // -1 in a gap

  std::vector<TasksOverlayLine> lines_;
  QFont badge_font_;
  QFont text_font_;
};

}  // namespace zolva
