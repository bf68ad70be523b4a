#pragma once
// The application object with task rules, a character and both task windows
// at hand, and ways to press, drag and read the manager's lists.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/gui/app_fixture.h"
#include "support/app_probe.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/task_rule_list.h"
#include "tasks/gui/tasks_overlay_lines.h"
#include "tasks/gui/tasks_overlay_window.h"

namespace zolva::test {

inline Json task_rule(const std::string& id, const std::string& keyword, long long target,
                      const std::string& type = "daily", const std::string& color = "#aabbcc") {
  return Json{{"id", id},          {"title", "T " + id},     {"keyword", keyword},
              {"task_type", type}, {"target_count", target}, {"color", color}};
}

class TaskWindowsFixture : public AppFixture {
 protected:
  App& start_with(const Json& rules, const std::string& character = "Alice") {
    App& a = start(Json{{"task_rules", rules}});
    who = character;
    a.task_character_for_tests = [this] { return who; };
    a._task_check_ready = true;
    return a;
  }
  // A fresh application on fresh files, for the next case of a table.
  void restart() {
    app.reset();
    delete root.data();
    std::filesystem::remove_all(prog_.path() / "task_checks");
    std::filesystem::remove(get_config_path());
  }
  TaskManagerWindow& manager() {
    if (!probe(*app)._task_manager()) probe(*app)._open_tasks_window();
    return *probe(*app)._task_manager();
  }
  TasksOverlayWindow& tasks_overlay() {
    if (!probe(*app)._tasks_overlay()) probe(*app)._open_tasks_overlay_window();
    return *probe(*app)._tasks_overlay();
  }
  TaskRuleList* list(TaskSection s) { return manager().list_of(s); }

  // Titles shown by a manager list, in display order.
  std::vector<std::string> shown(TaskSection s) {
    std::vector<std::string> out;
    TaskRuleList* l = list(s);
    for (int i = 0; i < l->topLevelItemCount(); ++i) out.push_back(l->topLevelItem(i)->text(0).toStdString());
    return out;
  }
  // Ids of the stored "task_rules", in order.
  std::vector<std::string> stored_ids() const {
    std::vector<std::string> out;
    const Json cfg = stored();
    if (cfg.contains("task_rules"))
      for (const Json& r : cfg["task_rules"]) out.push_back(r["id"].get<std::string>());
    return out;
  }
  std::vector<std::string> book_ids() const {
    std::vector<std::string> out;
    for (const TaskRule& r : app->task_rules()) out.push_back(r.id);
    return out;
  }

  // The user selects rows of a list as with the keyboard: the list reports it.
  void user_select(TaskSection s, const std::vector<std::string>& ids) {
    TaskRuleList* l = list(s);
    manager().notebook->setCurrentWidget(l);
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = l->topLevelItem(i);
      for (const std::string& id : ids)
        if (item->data(0, Qt::UserRole).toString().toStdString() == id) item->setSelected(true);
    }
  }

  // Mouse events of the first button on a list's rows: at the centre of a
  // row, or at `outside` when the row id is empty.
  QPoint row_center(TaskRuleList* l, const std::string& id) {
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = l->topLevelItem(i);
      if (item->data(0, Qt::UserRole).toString().toStdString() == id) return l->visualItemRect(item).center();
    }
    ADD_FAILURE() << "no row " << id;
    return {};
  }
  void mouse(TaskRuleList* l, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), l->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &e);
  }
  // Presses on row `from`, moves over each of `path` (a row id, or "" for a
  // point below the list) and releases at the last place.
  void drag(TaskSection s, const std::string& from, const std::vector<std::string>& path) {
    TaskRuleList* l = list(s);
    manager().notebook->setCurrentWidget(l);
    QApplication::processEvents();
    const QPoint outside(l->viewport()->width() / 2, l->viewport()->height() + 40);
    QPoint at = row_center(l, from);
    mouse(l, QEvent::MouseButtonPress, at);
    for (const std::string& id : path) {
      at = id.empty() ? outside : row_center(l, id);
      mouse(l, QEvent::MouseMove, at);
    }
    mouse(l, QEvent::MouseButtonRelease, at);
  }

  std::string who;
};

}  // namespace zolva::test
