#pragma once
// The one way tests and benchmarks take the application's private steps:
// probe(app)._tick() runs app._tick().
#include <utility>

#include "app/gui/app.h"

namespace zolva {
namespace test {

struct AppProbe {
  App& app;

#define ZOLVA_PROBE(op)                         \
  template <class... Args>                      \
  decltype(auto) op(Args&&... args) {           \
    return app.op(std::forward<Args>(args)...); \
  }
  ZOLVA_PROBE(_add_alert_keyword)
  ZOLVA_PROBE(_add_task_rule)
  ZOLVA_PROBE(_apply_chat_collapsed)
  ZOLVA_PROBE(_apply_magic_eye_from_message)
  ZOLVA_PROBE(_apply_task_rules_from_message)
  ZOLVA_PROBE(_apply_window_icon)
  ZOLVA_PROBE(_bind_window_geometry_persist)
  ZOLVA_PROBE(_choose_task_color)
  ZOLVA_PROBE(_close_abandon_window)
  ZOLVA_PROBE(_close_find_bar)
  ZOLVA_PROBE(_close_meter_window)
  ZOLVA_PROBE(_close_tasks_overlay_window)
  ZOLVA_PROBE(_close_tasks_window)
  ZOLVA_PROBE(_current_character_name)
  ZOLVA_PROBE(_delete_selected_task_rule)
  ZOLVA_PROBE(_duplicate_selected_task_rule)
  ZOLVA_PROBE(_feed_abandon_monitor)
  ZOLVA_PROBE(_find_previous)
  ZOLVA_PROBE(_hotkey_status_text)
  ZOLVA_PROBE(_load_selected_task_rule)
  ZOLVA_PROBE(_meter_running)
  ZOLVA_PROBE(_on_second_start)
  ZOLVA_PROBE(_on_tab_double_click)
  ZOLVA_PROBE(_on_tab_drag)
  ZOLVA_PROBE(_on_tab_press)
  ZOLVA_PROBE(_on_tab_release)
  ZOLVA_PROBE(_open_abandon_window)
  ZOLVA_PROBE(_open_find_bar)
  ZOLVA_PROBE(_open_meter_window)
  ZOLVA_PROBE(_open_settings)
  ZOLVA_PROBE(_open_tasks_overlay_window)
  ZOLVA_PROBE(_open_tasks_window)
  ZOLVA_PROBE(_play_tab_sound)
  ZOLVA_PROBE(_poll_logged_in_character)
  ZOLVA_PROBE(_popup_menu_entries)
  ZOLVA_PROBE(_queue_save_window_state)
  ZOLVA_PROBE(_refresh_task_period_if_needed)
  ZOLVA_PROBE(_refresh_tray_menu)
  ZOLVA_PROBE(_register_global_hotkeys)
  ZOLVA_PROBE(_reset_display)
  ZOLVA_PROBE(_restore_aux_window_visibility)
  ZOLVA_PROBE(_restore_window_geometry)
  ZOLVA_PROBE(_save_window_state)
  ZOLVA_PROBE(_selected_task_ids)
  ZOLVA_PROBE(_set_click_through)
  ZOLVA_PROBE(_set_log_dir)
  ZOLVA_PROBE(_show_left_click_menu)
  ZOLVA_PROBE(_start_tray)
  ZOLVA_PROBE(_stop_tray)
  ZOLVA_PROBE(_sync_abandon_window_visuals)
  ZOLVA_PROBE(_sync_meter_window_visuals)
  ZOLVA_PROBE(_sync_tasks_overlay_visuals)
  ZOLVA_PROBE(_sync_tasks_window_visuals)
  ZOLVA_PROBE(_task_manager)
  ZOLVA_PROBE(_task_progress_for)
  ZOLVA_PROBE(_task_progress_rows)
  ZOLVA_PROBE(_task_tracker)
  ZOLVA_PROBE(_tick)
  ZOLVA_PROBE(_tick_hotkeys)
  ZOLVA_PROBE(_toggle_abandon_window)
  ZOLVA_PROBE(_toggle_meter_window)
  ZOLVA_PROBE(_toggle_tasks_overlay_window)
  ZOLVA_PROBE(_toggle_tasks_window)
  ZOLVA_PROBE(_tray_menu_entries)
  ZOLVA_PROBE(_tray_tooltip)
  ZOLVA_PROBE(_unregister_global_hotkeys)
  ZOLVA_PROBE(_update_stats)
  ZOLVA_PROBE(_update_task_rule)
  ZOLVA_PROBE(_window_of)
#undef ZOLVA_PROBE
};

inline AppProbe probe(App& app) { return {app}; }

}  // namespace test
using test::probe;
}  // namespace zolva
