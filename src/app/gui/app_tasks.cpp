// Daily and weekly tasks: rules, progress, task manager and task tracker.
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"

namespace zolva {

void App::_init_task_state(const Json& cfg) {
  task_book = TaskBook(cfg, [this] { return local_clock(); });
}

void App::_clean_task_rules() { task_book.clean_task_rules(); }

void App::_persist_tasks() { task_book.persist_tasks(); }

Json& App::_task_progress_for(const std::string& character) { return task_book.task_progress_for(character); }

std::vector<TaskProgressRow> App::_task_progress_rows() {
  return task_book.task_progress_rows(_task_character());
}

std::string App::_task_character() const {
  return task_character_for_tests ? task_character_for_tests() : _current_character_name();
}

void App::_refresh_task_period_if_needed() {
  if (!task_book.refresh_task_period_if_needed()) return;
  _refresh_tasks_tree();
  status_var.set(std::string(TASK_PERIOD_ROLLED_STATUS));
}

void App::_apply_task_rules_from_message(const std::string& message) {
  // The catch-up of the first tick is no news: it never counts.
  if (!_task_check_ready) return;
  if (task_book.apply_task_rules_from_message(_task_character(), message)) _refresh_tasks_tree();
}

void App::_refresh_tasks_character_label(const std::string& text) {
  tasks_char_var.set("対象キャラ: " + text);
  _refresh_tasks_overlay();
}

std::string App::_task_type_label(std::string_view task_type) { return task_type_label(task_type); }

std::string App::_task_type_from_ui(std::string_view value) { return task_type_from_ui(value); }

void App::_refresh_tasks_character_label() { _refresh_tasks_character_label(_task_character()); }

void App::_toggle_tasks_window() { _toggle_sub_window(sub_window_of(&App::tasks_win)); }

void App::_toggle_tasks_overlay_window() { _toggle_sub_window(sub_window_of(&App::tasks_overlay_win)); }

}  // namespace zolva
