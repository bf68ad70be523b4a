// Daily and weekly tasks: the application forwards to its task panel
// (tasks/gui/task_panel.h), which owns the rule book and both task windows.
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/task_tracker_window.h"
#include "tasks/task_views.h"

namespace zolva {

TaskPanelHost App::_task_panel_host() {
  return TaskPanelHost{
      .local = [this] { return local_clock(); },
      .character = [this] { return _task_character(); },
      .status_var = status_var,
      .manager_window = [this] { return tasks_win.data(); },
      .tracker_window = [this] { return tasks_overlay_win.data(); },
      .switches = _overlay_switches(),
  };
}

void App::_init_task_state(const Json& cfg) { task_panel.load(cfg); }

void App::_clean_task_rules() { task_panel.task_book.clean_task_rules(); }

void App::_persist_tasks() { task_panel.task_book.persist_tasks(); }

Json& App::_task_progress_for(const std::string& character) {
  return task_panel.task_book.task_progress_for(character);
}

std::vector<TaskProgressRow> App::_task_progress_rows() { return task_panel.progress_rows(); }

std::string App::_task_character() const {
  return task_character_for_tests ? task_character_for_tests() : _current_character_name();
}

void App::_refresh_task_period_if_needed() { task_panel.refresh_period_if_needed(); }

void App::_apply_task_rules_from_message(const std::string& message) {
  // The catch-up of the first tick is no news: it never counts.
  if (!_task_check_ready) return;
  task_panel.apply_message(message);
}

void App::_refresh_tasks_character_label(const std::string& text) { task_panel.set_character_label(text); }

void App::_refresh_tasks_character_label() { _refresh_tasks_character_label(_task_character()); }

void App::_refresh_tasks_tree() { task_panel.refresh_views(); }

void App::_refresh_tasks_overlay(bool force) { task_panel.refresh_tracker(force); }

std::string App::_task_type_label(std::string_view task_type) { return task_type_label(task_type); }

std::string App::_task_type_from_ui(std::string_view value) { return task_type_from_ui(value); }

QWidget* create_tasks_window(App& a) { return a.task_panel.create_manager_window(); }

QWidget* create_tasks_tracker_window(App& a) { return a.task_panel.create_tracker_window(); }

void App::_open_tasks_window() { _open_sub_window(sub_window_of(&App::tasks_win)); }

void App::_close_tasks_window() { _close_sub_window(sub_window_of(&App::tasks_win)); }

void App::_toggle_tasks_window() { _toggle_sub_window(sub_window_of(&App::tasks_win)); }

void App::_open_tasks_overlay_window() { _open_sub_window(sub_window_of(&App::tasks_overlay_win)); }

void App::_close_tasks_overlay_window() { _close_sub_window(sub_window_of(&App::tasks_overlay_win)); }

void App::_toggle_tasks_overlay_window() { _toggle_sub_window(sub_window_of(&App::tasks_overlay_win)); }

// The task manager's operations, forwarded to its window while it is open.

TaskManagerWindow* App::_task_manager() const { return task_panel.manager(); }

TaskTrackerWindow* App::_task_tracker() const { return task_panel.tracker(); }

void App::_add_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->add_task_rule();
}

void App::_update_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->update_task_rule();
}

void App::_duplicate_selected_task_rule() {
  if (TaskManagerWindow* w = _task_manager()) w->duplicate_selected_task_rule();
}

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
  return w ? w->selected_task_ids() : std::vector<std::string>{};
}

void App::_reorder_task_rules_from_tree() {
  if (TaskManagerWindow* w = _task_manager()) w->reorder_task_rules_from_tree();
}

}  // namespace zolva
