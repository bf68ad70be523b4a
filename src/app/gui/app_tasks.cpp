// Daily and weekly tasks: the application forwards to its task panel
// (tasks/gui/task_panel.h), which owns the rule book and both task windows.
#include "app/gui/app.h"
#include "tasks/task_views.h"

namespace zolva {

TaskPanelHost App::_task_panel_host() {
  return TaskPanelHost{
      .local = [this] { return local_clock(); },
      .character = [this] { return _task_character(); },
      .status_var = status_var,
      .switches = _overlay_switches(),
  };
}

void App::_init_task_state(const Json& cfg) { task_panel.load(cfg); }

void App::_clean_task_rules() { task_panel.task_book.clean_task_rules(); }

void App::_persist_tasks() { task_panel.task_book.persist_tasks(); }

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

void App::_refresh_tasks_overlay(bool force) { task_panel.refresh_tasks_overlay(force); }

std::string App::_task_type_label(std::string_view task_type) { return task_type_label(task_type); }

std::string App::_task_type_from_ui(std::string_view value) { return task_type_from_ui(value); }

}  // namespace zolva
