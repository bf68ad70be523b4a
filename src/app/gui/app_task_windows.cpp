// The task manager and the task tracker: opening, closing and refreshing
// them, and the manager's operations forwarded to its window.
#include <QCheckBox>
#include <QLabel>

#include "app/gui/app.h"
#include "app/gui/sub_windows.h"
#include "core/gui/bindings.h"
#include "core/gui/contained.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/task_tracker_window.h"

namespace zolva {

// Null while the window is closed or if the pointer holds another type. The forwarding methods
// below rely on that null to do nothing without a manager.
TaskManagerWindow* App::_task_manager() const { return dynamic_cast<TaskManagerWindow*>(tasks_win.data()); }

TaskTrackerWindow* App::_task_tracker() const {
  return dynamic_cast<TaskTrackerWindow*>(tasks_overlay_win.data());
}

void App::_refresh_tasks_tree() {
  TaskManagerWindow* manager = _task_manager();
  TaskTrackerWindow* tracker = _task_tracker();
  // Leaves before the rows are built, so progress costs nothing while both windows are closed.
  if (!manager && !tracker) return;
  // One set of rows serves both windows.
  const std::vector<TaskProgressRow> rows = _task_progress_rows();
  // Contained one by one: a failure in the manager still lets the tracker refresh.
  if (manager) contained([&] { manager->show_rows(rows); });
  if (tracker) contained([&] { tracker->refresh(_task_character(), rows, false); });
}

// For the tracker alone. The rows are built only if it exists, and force is passed on, where the
// shared refresh above always passes false.
void App::_refresh_tasks_overlay(bool force) {
  if (TaskTrackerWindow* tracker = _task_tracker())
    tracker->refresh(_task_character(), _task_progress_rows(), force);
}

// The callbacks hold the application by reference, so it must outlive the window. After an edit
// the window calls refresh_views, which comes back through _refresh_tasks_tree and so updates the
// tracker too.
QWidget* create_tasks_window(App& a) {
  auto* win = new TaskManagerWindow(TaskManagerModel{
      .book = a.task_book,
      .set_status = [&a](const std::string& text) { a.status_var.set(text); },
      .refresh_views = [&a] { a._refresh_tasks_tree(); },
      .choose_color =
          [&a](const std::string& initial, const std::string& title, QWidget* owner) {
            // The replacement chooser is looked up at each call, not when the window is built, so
            // one set later still takes effect. The delete confirmation works the same way.
            return a.task_color_chooser ? a.task_color_chooser(initial, title, owner)
                                        : ask_task_color(initial, title, owner);
          },
      .confirm_delete =
          [&a](const std::string& title, const std::string& question, QWidget* owner) {
            return a.task_delete_confirm ? a.task_delete_confirm(title, question, owner)
                                         : ask_task_delete_confirmation(title, question, owner);
          },
  });
  bind_label(win->char_label, a.tasks_char_var);
  bind_status_label(win->status_label, a.status_var);
  // The two boxes are bound to variables of the application rather than to state of this window,
  // and each names the action that puts a change into force.
  bind_check_box(win->topmost_check, a.topmost_var, [&a] { a._apply_topmost(); });
  bind_check_box(win->overlay_check, a.overlay_var, [&a] { a._toggle_overlay(); });
  return win;
}

// The row is found by the member that holds the window, so opening and closing are sure to mean
// the same one.
void App::_open_tasks_window() { _open_sub_window(sub_window_of(&App::tasks_win)); }

void App::_close_tasks_window() { _close_sub_window(sub_window_of(&App::tasks_win)); }

QWidget* create_tasks_tracker_window(App&) {
  auto* win = new TaskTrackerWindow;
  // Showing the tracker must not take the keyboard focus from the window the player is typing in.
  win->setAttribute(Qt::WA_ShowWithoutActivating);
  return win;
}

void App::_open_tasks_overlay_window() { _open_sub_window(sub_window_of(&App::tasks_overlay_win)); }

void App::_close_tasks_overlay_window() { _close_sub_window(sub_window_of(&App::tasks_overlay_win)); }

void App::_add_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->add_task_rule();
}

void App::_update_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->update_task_rule();
}

void App::_duplicate_selected_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->duplicate_selected_task_rule();
}

// The one forwarder that answers without a manager: the player is told that nothing was selected
// instead of seeing no reaction.
void App::_delete_selected_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) {
    w->delete_selected_task_rule();
  } else {
    status_var.set(std::string(TASK_STATUS_DELETE_NONE));  // nothing can be selected
  }
}

void App::_choose_task_color() {
  if (TaskManagerWindow* w = _task_manager()) w->choose_task_color();
}

void App::_load_selected_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->load_selected_task_rule();
}

std::vector<std::string> App::_selected_task_ids() const {
  const TaskManagerWindow* w = _task_manager();
  // A closed manager gives an empty list, which callers cannot tell from an open one with no
  // selection.
  return w ? w->selected_task_ids() : std::vector<std::string>{};
}

void App::_reorder_task_rules_from_tree() {
  if (TaskManagerWindow* w = _task_manager()) w->reorder_task_rules_from_tree();
}

}  // namespace zolva
