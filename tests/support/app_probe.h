/*
 * Forwards calls to an App that the caller owns, along three routes. Plain steps go straight to
 * the App member of the same name, window operations first find their sub-window by title, and the
 * rest go to the panel or task book that does the work. Nothing is cached between calls, so each
 * one acts on the application's current state.
 */
#pragma once
// The one way tests and benchmarks take the application's private steps:
// probe(app)._tick() runs app._tick().
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/gui/app.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/tasks_overlay_window.h"

namespace zolva {
namespace test {

// Holds just a reference: the App must outlive the probe, and several probes of one App act on the
// same state.
struct AppProbe {
  App& app;

// decltype(auto) keeps the step's exact return type, so one that returns a reference is not turned
// into a copy. Arguments are forwarded as given, and an empty pack lets the step's own default
// arguments apply. A bare braced list cannot be deduced here; name its type at the call.
#define ZOLVA_PROBE(op)                         \
  template <class... Args>                      \
  decltype(auto) op(Args&&... args) {           \
    return app.op(std::forward<Args>(args)...); \
  }
  ZOLVA_PROBE(_add_alert_keyword)
  ZOLVA_PROBE(_apply_chat_collapsed)
  ZOLVA_PROBE(_apply_magic_eye_from_message)
  ZOLVA_PROBE(_apply_task_rules_from_message)
  ZOLVA_PROBE(_apply_window_icon)
  ZOLVA_PROBE(_bind_window_geometry_persist)
  ZOLVA_PROBE(_close_find_bar)
  ZOLVA_PROBE(_current_character_name)
  ZOLVA_PROBE(_feed_abandon_monitor)
  ZOLVA_PROBE(_find_previous)
  ZOLVA_PROBE(_hotkey_status_text)
  ZOLVA_PROBE(_meter_running)
  ZOLVA_PROBE(_on_second_start)
  ZOLVA_PROBE(_open_find_bar)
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
  ZOLVA_PROBE(_set_click_through)
  ZOLVA_PROBE(_set_log_dir)
  ZOLVA_PROBE(_start_tray)
  ZOLVA_PROBE(_stop_tray)
  ZOLVA_PROBE(_task_progress_rows)
  ZOLVA_PROBE(_tick)
  ZOLVA_PROBE(_tick_hotkeys)
  ZOLVA_PROBE(_tray_menu_entries)
  ZOLVA_PROBE(_unregister_global_hotkeys)
  ZOLVA_PROBE(_update_stats)
  ZOLVA_PROBE(_window_of)
#undef ZOLVA_PROBE

  // The windows' operations by their traced names: the table's rows.
  void _open_window(std::string_view title) { app._open_sub_window(app.sub_window_titled(title)); }
  // The title is looked up anew on each call, so no pointer to a sub-window is kept that could go
  // stale.
  void _close_window(std::string_view title) { app._close_sub_window(app.sub_window_titled(title)); }
  void _toggle_window(std::string_view title) { app._toggle_sub_window(app.sub_window_titled(title)); }
  void _sync_window(std::string_view title) { app._sync_sub_window_visuals(app.sub_window_titled(title)); }
  // In these shortcuts the title is the lookup key, not display text: if a window's title changes,
  // its shortcuts here must change with it.
  void _open_meter_window() { _open_window("計測画面"); }
  void _close_meter_window() { _close_window("計測画面"); }
  void _toggle_meter_window() { _toggle_window("計測画面"); }
  void _sync_meter_window_visuals() { _sync_window("計測画面"); }
  void _open_tasks_window() { _open_window("課題管理画面"); }
  void _close_tasks_window() { _close_window("課題管理画面"); }
  void _toggle_tasks_window() { _toggle_window("課題管理画面"); }
  void _sync_tasks_window_visuals() { _sync_window("課題管理画面"); }
  void _open_tasks_overlay_window() { _open_window("課題追跡画面"); }
  void _close_tasks_overlay_window() { _close_window("課題追跡画面"); }
  void _toggle_tasks_overlay_window() { _toggle_window("課題追跡画面"); }
  void _sync_tasks_overlay_visuals() { _sync_window("課題追跡画面"); }
  void _open_abandon_window() { _open_window("争奪戦補助"); }
  void _close_abandon_window() { _close_window("争奪戦補助"); }
  void _toggle_abandon_window() { _toggle_window("争奪戦補助"); }
  void _sync_abandon_window_visuals() { _sync_window("争奪戦補助"); }
  void _open_settings() { _open_window("設定"); }

  // The task manager's operations, on its window while it is open.
  TaskManagerWindow* _task_manager() const { return app.task_panel.manager(); }
  // Handed on as the panel gives it, with no null check here.
  TasksOverlayWindow* _tasks_overlay() const { return app.task_panel.tasks_overlay(); }
  template <class F>
  void on_manager(F f) {
    // With no manager window the action is skipped silently. A test that calls _add_task_rule()
    // before opening the window gets no error, just no new rule, so open it first.
    if (TaskManagerWindow* w = _task_manager()) f(*w);
  }
  void _add_task_rule() {
    on_manager([](TaskManagerWindow& w) { w.add_task_rule(); });
  }
  void _update_task_rule() {
    on_manager([](TaskManagerWindow& w) { w.update_task_rule(); });
  }
  void _duplicate_selected_task_rule() {
    on_manager([](TaskManagerWindow& w) { w.duplicate_selected_task_rule(); });
  }
  void _delete_selected_task_rule() {
    on_manager([](TaskManagerWindow& w) { w.delete_selected_task_rule(); });
  }
  void _choose_task_color() {
    on_manager([](TaskManagerWindow& w) { w.choose_task_color(); });
  }
  void _load_selected_task_rule() {
    on_manager([](TaskManagerWindow& w) { w.load_selected_task_rule(); });
  }
  // An empty list also stands for a closed manager, so it alone does not prove that an open window
  // has nothing selected.
  std::vector<std::string> _selected_task_ids() const {
    const TaskManagerWindow* w = _task_manager();
    return w ? w->selected_task_ids() : std::vector<std::string>{};
  }
  // Goes to the task book directly, so the manager need not be open. The result is a reference:
  // writing through it changes the object the book returned, so copy it into a Json to keep a
  // snapshot for a later comparison.
  Json& _task_progress_for(const std::string& character) {
    return app.task_panel.task_book.task_progress_for(character);
  }

  // The chat tabs' mouse steps.
  void _on_tab_press(int tab_index) { app.chat_tabs.on_tab_press(tab_index); }
  // A drag is played as press, drag, release; the release takes no index.
  void _on_tab_drag(int tab_index) { app.chat_tabs.on_tab_drag(tab_index); }
  void _on_tab_release() { app.chat_tabs.on_tab_release(); }
  void _on_tab_double_click(int tab_index) { app.chat_tabs.on_tab_double_click(tab_index); }

  // The abandon window's actions.
  void _reload_abandon_patterns() { app.abandon_panel.reload_patterns(); }
  void _reset_abandon_today() { app.abandon_panel.reset_today(); }
  void _analyze_abandon_log_file() { app.abandon_panel.analyze_log_file(); }
  // This overload names the log to analyze; the one without arguments leaves the source to the
  // panel.
  void _analyze_abandon_log_file(const std::filesystem::path& path) {
    app.abandon_panel.analyze_log_file(path);
  }

  std::string _tray_tooltip() const { return app.desktop_panel.tray_tooltip(); }
  void _show_left_click_menu() { app.desktop_panel.show_left_click_menu(); }
};

// Returned by value, which is cheap since it copies only the reference. A temporary is enough for
// a single call, as in probe(app)._tick().
inline AppProbe probe(App& app) { return {app}; }

}  // namespace test
using test::probe;
}  // namespace zolva
