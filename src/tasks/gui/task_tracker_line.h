#pragma once
// One task of the tracker, painted as a whole: a dark frame outlined in the
// rule's colour, the type badge, the title (cut with "…" when the window is
// narrow, whole in the tooltip) and the count at the right edge. One widget
// per line keeps a redraw of hundreds of tasks cheap.
#include <QFont>
#include <QWidget>

#include "tasks/task_views.h"

namespace zolva {

class TaskTrackerLineWidget : public QWidget {
 public:
  explicit TaskTrackerLineWidget(QWidget* parent = nullptr);

  // Repaints only when something shown changed.
  void set_line(const TaskTrackerLine& line);
  const TaskTrackerLine& line() const { return line_; }
  // The title as painted at the current width.
  QString shown_title() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  // The wheel over a task scrolls nothing, and is not passed on.
  void wheelEvent(QWheelEvent* e) override;

 private:
  struct Boxes {
    QRect badge, title, count;
  };
  Boxes boxes() const;

  TaskTrackerLine line_;
  QFont badge_font_;
  QFont text_font_;
};

}  // namespace zolva
