// Daily and weekly tasks: rules, progress, task manager and task tracker.
#include "app/gui/app.h"

namespace zolva {

void App::_init_task_state(const Json&) {}

void App::_clean_task_rules() {}

void App::_refresh_task_period_if_needed() {}

void App::_apply_task_rules_from_message(const std::string&) {}

void App::_refresh_tasks_tree() {}

void App::_refresh_tasks_character_label(const std::string&) {}

void App::_open_tasks_window() {}

void App::_close_tasks_window() {}

void App::_toggle_tasks_window() {
  if (tasks_win) {
    _close_tasks_window();
  } else {
    _open_tasks_window();
  }
}

void App::_open_tasks_overlay_window() {}

void App::_close_tasks_overlay_window() {}

void App::_toggle_tasks_overlay_window() {
  if (tasks_overlay_win) {
    _close_tasks_overlay_window();
  } else {
    _open_tasks_overlay_window();
  }
}

}  // namespace zolva
