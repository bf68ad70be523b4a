#pragma once
// The tasks' window side: the rule book with each character's progress, the
// task manager's character label, and the task manager and tasks overlay
// windows built from them. The application forwards its task operations here; the
// panel's rows put both windows in the application's window table.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "core/gui/status_lines.h"
#include "core/gui/sub_window.h"
#include "core/json_file.h"
#include "tasks/gui/task_dialogs.h"
#include "tasks/task_book.h"

namespace zolva {

class TaskManagerWindow;
class TasksOverlayWindow;

struct TaskPanelHost {
  LocalClock local;  // the period keys' clock
  // The key that tasks count for: the logged-in character's.
  std::function<std::string()> character;
  StatusLines& status_var;
  OverlaySwitches switches;
};

class TaskPanel {
 public:
  explicit TaskPanel(TaskPanelHost host);
  TaskPanel(const TaskPanel&) = delete;
  TaskPanel& operator=(const TaskPanel&) = delete;

  // Takes the rules of the configuration; the period keys follow the host's clock.
  void load(const Json& cfg);

  std::vector<TaskProgressRow> progress_rows();
  // Rebuilds the manager's lists and the tasks overlay, those open.
  void refresh_views();
  // The tasks overlay alone; `force` redraws even an unchanged one.
  void refresh_tasks_overlay(bool force = false);
  // "対象キャラ: {text}", and the tasks overlay follows.
  void set_character_label(const std::string& text);
  // At a new day or week: the views show the new period and the status line says so.
  void refresh_period_if_needed();
  // Counts one live message for the current character.
  void apply_message(const std::string& message);

  // The rows of the task manager and the tasks overlay, in this order.
  std::vector<SubWindow> sub_windows();
  QWidget* create_manager_window();
  QWidget* create_tasks_overlay_window();
  TaskManagerWindow* manager() const;
  TasksOverlayWindow* tasks_overlay() const;

  // The task manager and the tasks overlay, absent while closed.
  QPointer<QWidget> tasks_win, tasks_overlay_win;

  // Replaced by load(); the book of an empty configuration until then.
  TaskBook task_book{Json::object()};
  // What the task manager's character label reads; the window binds to it.
  BoundValue<std::string> tasks_char_var{"対象キャラ: (unknown)"};
  // The task manager's notice that nothing counts while no character is
  // known; "" (and hidden) once one is.
  BoundValue<std::string> tasks_notice_var;
  // The task manager's colour picker and delete question; unset, the
  // platform's dialogs ask.
  TaskColorChooser task_color_chooser;
  TaskDeleteConfirm task_delete_confirm;

 private:
  void refresh_notice();

  TaskPanelHost host_;
};

}  // namespace zolva
