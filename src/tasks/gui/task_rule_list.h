#pragma once
// One list of the task manager: a table of rules, each row in its rule's
// colour, several rows selectable, rows dragged by the mouse to reorder.
// Refreshing touches only rows that changed and keeps the user's selection
// and scroll position.
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tasks/task_views.h"

namespace zolva {

class TaskRuleList : public QTreeWidget {
 public:
  explicit TaskRuleList(QWidget* parent = nullptr);

  // Shows the rows in order. Programmatic: no selection signal is emitted.
  void show_rows(const std::vector<TaskListRow>& rows);
  const std::vector<TaskListRow>& shown_rows() const { return shown_; }

  std::vector<std::string> display_ids() const;
  std::vector<std::string> selected_ids() const;  // in display order
  // Selects exactly these rows (quietly); the first takes the focus and is
  // scrolled into view.
  void select_ids(const std::vector<std::string>& ids);
  // Moves row `id` to the place of row `onto`; the rows between shift by one.
  bool move_row(const std::string& id, const std::string& onto);

  // Mouse handling of the first button, with the id of the row under the
  // pointer. A press on a row starts a drag: moves then go to on_drag only,
  // so that dragging never extends the selection.
  std::function<void(std::optional<std::string>)> on_press;
  std::function<void(std::optional<std::string>)> on_drag;
  std::function<void(bool inside)> on_release;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::optional<std::string> id_at(const QPoint& pos) const;
  void fill_item(QTreeWidgetItem* item, const TaskListRow& row) const;

  std::vector<TaskListRow> shown_;
  bool dragging_ = false;
};

}  // namespace zolva
