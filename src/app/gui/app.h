#pragma once
// The application object, the one coordinator. Each subsystem's window side
// is a panel that owns its state and builds its windows: MeterPanel,
// TaskPanel, AbandonPanel, DesktopPanel (in their subsystems' gui/ folders)
// and ChatTabs. The application owns the panels, the main window, the
// window table's lifecycle and the configuration, drives the main tick, and
// keeps the operations through which the subsystems call one another,
// forwarding them to the panels. Each panel owns its windows and hands their
// rows to the window table (sub_windows.cpp), which gives every window one
// lifecycle. The operations are spread over one file per concern, named in
// each section below. In each concern, what windows, menus and the window
// table call from outside is public; the steps of its own operations are
// private.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/chat_tabs.h"
#include "app/settings.h"
#include "contest/gui/abandon_panel.h"
#include "core/clock.h"
#include "core/gui/bound_value.h"
#include "core/gui/geometry_guard.h"
#include "core/gui/status_lines.h"
#include "core/gui/sub_window.h"
#include "core/json_file.h"
#include "desktop/gui/desktop_panel.h"
#include "ingest/character_detector.h"
#include "ingest/log_tail_reader.h"
#include "meter/gui/meter_panel.h"
#include "tasks/gui/task_panel.h"
#include "triggers/gui/trigger_panel.h"

class QBoxLayout;
class QTimer;
class QWidget;

namespace zolva {

class ChatFinder;
class FindBar;
class SettingsDialog;
class SingleInstance;
struct MenuEntry;
class TopArea;

namespace test {
struct AppProbe;
}

class App : public QObject {
  Q_OBJECT
  // Tests and benchmarks take the private steps through this one type.
  friend struct test::AppProbe;

 public:
  static constexpr int MAX_LINES_PER_TAB = TabText::MAX_LINES;
  static constexpr int HOTKEY_POLL_MS = 35;
  static constexpr int FIRST_TICK_MS = 50;
  static constexpr int WINDOW_STATE_SAVE_MS = 500;
  static constexpr int WINDOW_GEOMETRY_SAVE_MS = 350;
  static constexpr int AUX_RESTORE_MS = 120;
  // How often, and how long at most, the reopening of sub-windows waits for
  // the window manager to frame the main window.
  static constexpr int AUX_FRAME_POLL_MS = 50;
  static constexpr int AUX_FRAME_WAIT_MS = 10000;
  static constexpr int COLLAPSED_MIN_WIDTH = 900;
  static constexpr int DEFAULT_MAIN_WIDTH = 1200;  // also the expanded size when none is known
  static constexpr int DEFAULT_MAIN_HEIGHT = 760;
  // The status line after a configuration save that could not be written.
  static constexpr std::string_view SAVE_FAILED_TEXT = "設定の保存に失敗しました (詳細は ZolvaLogViewer.log)";
  // The same when the folder would not take the failure log either.
  static constexpr std::string_view SAVE_FAILED_NO_LOG_TEXT =
      "設定の保存に失敗しました (フォルダに書き込めないため ZolvaLogViewer.log にも記録できません)";

  App(QWidget* root, std::filesystem::path log_dir, int interval_ms, Json initial_cfg = Json::object());
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // ---- Main loop (app_tick.cpp; construction and shutdown in app.cpp)
  // Hears later starts on `instance` until shutdown begins (app_tray.cpp).
  void _serve_second_starts(SingleInstance& instance);
  void _on_close();
  // The player's own quit (the close button, "終了"): edits not yet saved
  // are asked about first, and the player may stay. Ends from outside
  // (the desktop session, a signal) close without asking.
  void _quit_asked();

 signals:
  // Shutdown has begun (the first step of _on_close).
  void closing();
  // "保存して適用" stored a new value of the setting under `key`.
  void setting_changed(std::string_view key);

 private:
  void _tick();
  void _reset_display();
  void _set_log_dir(const std::filesystem::path& directory, bool fast_start = true);
  // A later start on the same configuration: come forward, and follow the
  // folder it was given (app_tray.cpp).
  void _on_second_start(const std::optional<std::filesystem::path>& dir);
  void _append_entry(const Entry& e, bool count_meter = true, bool count_tasks = true,
                     bool play_sound = true);
  void _on_switched_file();

 public:
  // ---- Chat tabs (app_tabs.cpp)
  std::string _current_selected_tab_key() const;

 private:
  void _ensure_color_tab(const std::string& color);
  std::vector<std::string> _current_tab_order_keys() const;
  ChatTabsHost _chat_tabs_host();

 private:
  // ---- Find in chat and keyword alerts (app_find.cpp)
  void _open_find_bar();
  void _close_find_bar();
  void _find_previous();
  void _add_alert_keyword(const std::string& text);
  void _build_find_bar(QBoxLayout* column);
  void _find_next();
  void _on_find_text(const std::string& text);
  void _remove_alert_keyword(const std::string& word);
  // Notes a live line that holds an alert word; the tick sounds once after
  // its lines (_sound_keyword_alert).
  void _note_keyword_alert(const std::string& message);
  void _sound_keyword_alert();

 public:
  // ---- Configuration, window state and geometry (app_window_state.cpp)
  // False when the file could not be written: the status line says so, and
  // the keys wait in memory for the next save that succeeds.
  bool _persist_config(const Json& extra);
  static std::string _window_geometry_text(const QWidget* win);
  static bool _apply_geometry_text(QWidget* win, const std::string& text);
  // Brings the window onto its screen (see fit_window_to_screen) and keeps
  // the result as the geometry it was given.
  static void _fit_to_screen(QWidget* win);

 private:
  void _save_window_state();
  // The status text of a configuration save that failed.
  std::string _save_failed_text();
  void _queue_save_window_state();
  void _restore_aux_window_visibility(const Json& cfg);
  void _restore_aux_windows_once_framed(const Json& cfg, int waited_ms);
  void _restore_window_geometry(QWidget* win, const std::string& key);
  void _bind_window_geometry_persist(QWidget* win, const std::string& key);
  void _apply_chat_collapsed(bool save = true);
  void _on_root_configure();
  void _apply_initial_config(const Json& cfg);
  void _queue_persist_window_geometry(const std::string& key, QWidget* win);
  void _persist_window_geometry_now(const std::string& key, QWidget* win);

 public:
  // ---- Window lifecycle, driven by the window table (sub_windows.cpp); a
  // window's button opens its row by title.
  // The panels' rows, then the settings dialog's, in the order of reopening
  // at start, closing at shutdown and the menus.
  std::span<const SubWindow> sub_windows() const { return _sub_windows; }
  // The row of a window by its title.
  const SubWindow& sub_window_titled(std::string_view title) const;
  // Open: a window already open is brought forward (true) and its show key
  // stored; else the row's factory builds it, and it is titled, sized, given
  // the icon, its geometry restored and kept, its close button routed, shown,
  // its show key stored and its visuals synced. Either way the row refreshes it.
  void _open_sub_window(const SubWindow& row);
  // Saves the geometry at once, destroys the window and, unless the program
  // is closing, stores the show key false.
  void _close_sub_window(const SubWindow& row);
  void _toggle_sub_window(const SubWindow& row);

 private:
  // The rows of every panel and the settings dialog's, once at construction.
  void _build_window_table();
  QPointer<QWidget>& _window_of(const SubWindow& row) { return *row.win; }
  bool _bring_sub_window_forward(const SubWindow& row, bool take_focus = true);
  // "Always on top", and for an overlay window opacity and click-through.
  void _sync_sub_window_visuals(const SubWindow& row);

  // ---- Theme and icon (app.cpp)
  void _apply_window_icon(QWidget* win);
  void _configure_styles();

 public:
  // ---- Settings dialog (app_settings.cpp)
  void _apply_settings();
  void _close_settings();
  void _browse_log_dir();
  void _browse_zolva_dir();
  // The dialog's settings as they stand, the live ones included.
  Settings _current_settings() const;

 private:
  SubWindow _settings_row();
  QWidget* _create_settings_dialog();
  // One write of the dialog's: the step's settings as they stand.
  bool _store_settings(SettingStep step);

 private:
  // ---- Logged-in character (app_character.cpp)
  void _poll_logged_in_character();
  std::string _current_character_name() const;
  void _init_character_state();

 public:
  // ---- Meter and magic eye (app_meter.cpp)
  void _toggle_meter();
  void _reset_meter();
  bool _meter_visible(std::string_view key) const;
  void _build_meter_window_contents(QWidget* win);

 private:
  bool _meter_running() const;
  void _update_stats();
  void _apply_magic_eye_from_message(const std::string& message);
  void _meter_apply_message(const std::string& text);
  // Keeps the session in the history and begins the next, then resets the
  // meter; the status text of a failed keep, else "".
  std::string _meter_reset();
  // The session history: recorded each tick, kept at stop, reset and close.
  void _record_session_tick();
  std::string _keep_session();
  std::int64_t _current_magic_eye_remaining_sec() const;
  void _assign_unknown_magic_eye_to(const std::string& character);
  MeterPanelHost _meter_panel_host();

 public:
  // ---- Tasks (app_tasks.cpp)
  void _refresh_tasks_tree();
  void _refresh_tasks_character_label(const std::string& text);
  void _refresh_tasks_character_label();  // the character key
  void _refresh_tasks_overlay(bool force = false);
  const std::vector<TaskRule>& task_rules() const { return task_panel.task_book.task_rules(); }

 private:
  void _refresh_task_period_if_needed();
  void _apply_task_rules_from_message(const std::string& message);
  std::vector<TaskProgressRow> _task_progress_rows();
  void _init_task_state(const Json& cfg);
  void _clean_task_rules();
  void _persist_tasks();
  std::string _task_character() const;  // the character key, or the test seam's
  static std::string _task_type_label(std::string_view task_type);
  static std::string _task_type_from_ui(std::string_view value);
  TaskPanelHost _task_panel_host();

 private:
  // ---- Triggers (app_triggers.cpp)
  void _init_trigger_state();
  // A live line, matched on its message as the panes show it.
  void _apply_triggers(const Entry& e);
  std::string _trigger_character() const;  // "" while none is known
  TriggerPanelHost _trigger_panel_host();

 public:
  // ---- Contest (app_contest.cpp)
  void _refresh_abandon_status();

 private:
  bool _feed_abandon_monitor(const std::string& message, const LocalDateTime& now);
  void _create_abandon_monitor();
  AbandonPanelHost _abandon_panel_host();

 public:
  // ---- Desktop integration, always-on-top and overlay (app_desktop.cpp)
  // The overlay hotkey's and the tray entry's action: flips the overlay
  // switch and applies it.
  void _flip_overlay();
  void _toggle_meter_hotkey();
  void _apply_topmost();
  void _toggle_overlay();
  // Both switches with what a click runs, for the panels' windows.
  OverlaySwitches _overlay_switches();

 private:
  void _register_global_hotkeys();
  std::string _hotkey_status_text() const;
  void _tick_hotkeys();
  void _unregister_global_hotkeys();
  void _init_desktop_settings(const Json& cfg);
  void _play_tab_sound(const std::string& color);
  // The one-at-a-time sound path shared by the colour switches and the alert words.
  void _play_notify_sound();
  bool _set_click_through(bool enable);
  bool _set_window_click_through(QWidget* win, bool enable, double alpha);
  DesktopPanelHost _desktop_panel_host();

 public:
  // ---- Tray icon and popup menu (app_tray.cpp)
  void _toggle_topmost_from_tray();
  void _apply_overlay_from_popup();
  void _apply_topmost_from_popup();

 private:
  void _start_tray();
  void _stop_tray();
  void _refresh_tray_menu();
  std::vector<MenuEntry> _tray_menu_entries();   // the right-click menu
  std::vector<MenuEntry> _popup_menu_entries();  // the left-click menu
  // The window table's entries of both menus; `right_click` toggles (sub_windows.cpp).
  void _add_window_menu_entries(std::vector<MenuEntry>& entries, bool right_click);

 public:
  // ---- State: main loop
  QPointer<QWidget> root;
  std::unique_ptr<LogTailReader> reader;
  int interval_ms = 700;
  bool _task_check_ready = false;
  bool _is_app_closing = false;
  // After a fast redisplay that found no file for today, the fresh reader
  // hands the whole older file over again: that next tick is a catch-up like
  // the first one (shown; no sound, tasks or meter).
  bool _catch_up_next_tick = false;

  BoundValue<std::string> file_var{"監視中: (ログ未検出)"};
  BoundValue<std::string> login_char_var{"ログインキャラ: (未検出)"};
  BoundValue<std::string> pattern_var{"争奪戦検知: 0件"};
  // Every outcome; a window with a line of its own shows its own there too.
  StatusLines status_var;
  // Beside the action row's right buttons while a hotkey registration fails.
  BoundValue<std::string> hotkey_warning_var{""};
  BoundValue<bool> topmost_var{false};
  BoundValue<bool> overlay_var{false};
  BoundValue<bool> chat_collapsed_var{false};
  BoundValue<double> alpha_var{0.82};
  // Whether overlay mode is in force: the switch turns on before the mode
  // is applied, and off again when applying fails. The tray menu's check
  // mark reads it; Qt's tray lives on the GUI thread, so it is a plain flag.
  // Always-on-top has no such copy: applying it cannot fail.
  bool overlay_enabled = false;

  // The settings dialog's settings as last applied, read once at
  // construction: the meter's sections, the sound switches and volume; the
  // opacity, hotkeys and folders as last stored (their live forms are
  // alpha_var, the hotkey specs, the character detector's install folder and
  // the reader's folder).
  Settings settings;

  // ---- State: desktop integration
  // The platform's desktop, the hotkeys, the tray icon and the sound.
  DesktopPanel desktop_panel{_desktop_panel_host()};

  // ---- State: chat tabs
  // The notebook, its panes and the order, selection and labels of its tabs.
  ChatTabs chat_tabs{_chat_tabs_host()};

  // ---- State: find in chat and keyword alerts
  std::vector<std::string> alert_keywords;
  KeywordMatcher _alert_matcher;  // the panes hold its address
  bool _keyword_alert_heard = false;
  QPointer<FindBar> find_bar;
  ChatFinder* _chat_finder = nullptr;

  // ---- State: configuration and geometry
  Json _cfg;
  QTimer* _window_state_save_timer = nullptr;  // active while a window-state save is pending
  std::string _expanded_geometry;
  bool _notebook_visible = true;
  // The guard of each sub-window key with a save pending (see GeometryGuard).
  std::map<std::string, QPointer<GeometryGuard>> _window_save_after_ids;

  // ---- State: theme and icon
  QIcon _app_icon_photo;
  bool _app_icon_loaded = false;

  // ---- State: window table and settings dialog
  // Every panel's rows and the settings dialog's; built once, then rows are
  // held by address (the menus' entries).
  std::vector<SubWindow> _sub_windows;
  // The settings dialog, a SettingsDialog; absent while closed. The other
  // windows belong to their panels.
  QPointer<QWidget> settings_win;

  // ---- State: tasks
  // The rule book and both task windows.
  TaskPanel task_panel{_task_panel_host()};
  // Seam for tests: when set, tasks count for this key instead of the
  // detected character.
  std::function<std::string()> task_character_for_tests;

  // ---- State: triggers
  // The triggers, their running timers, both overlays and the trigger window.
  TriggerPanel trigger_panel{_trigger_panel_host()};

  // ---- State: contest
  // The pattern monitor and the abandon window.
  AbandonPanel abandon_panel{_abandon_panel_host()};

  // ---- Seams for tests; production leaves the defaults.
  LocalClock local_clock = local_now;
  // Modal prompt: title, prompt, initial text -> answer, or absent when cancelled.
  std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)>
      text_prompt;
  // Folder picker: title, starting folder -> chosen folder, or absent.
  std::function<std::optional<std::string>(const std::string&, const std::string&)> folder_picker;
  // File-open dialog: title, filters as (name, pattern) in order, starting
  // folder -> chosen file, or absent.
  std::function<std::optional<std::filesystem::path>(const std::string& title, const FileFilters&,
                                                     const std::filesystem::path& start)>
      file_picker;
  // Hears every call that the tick, the line dispatch, the settings and the
  // menus make into another subsystem, by operation name, before the call.
  std::function<void(std::string_view op, std::string_view arg)> consumer_trace;

  TopArea* top_area = nullptr;
  QTimer* _tick_timer = nullptr;
  QTimer* _hotkey_timer = nullptr;

  // ---- State: meter, magic eye and logged-in character
  // Time of the meter, the buff countdowns and the profile-scan spacing; a
  // seam for tests, which may replace it at any time after construction.
  MonotonicClock monotonic_clock = monotonic_seconds;
  // The meter, its history, the buff countdowns and their windows.
  MeterPanel meter_panel{_meter_panel_host()};
  // It holds the game's install folder, which the settings change.
  CharacterDetector character_detector{[this] { return monotonic_clock(); }};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _build_main_window();
  SettingsDialog* _settings_dialog() const;
  void _browse_settings_folder(const std::string& title, bool install_folder);
  bool _is_sub_window_close(QObject* watched, QEvent* event);
  // A menu action that leaves its trace, then runs the operation.
  std::function<void()> _traced_action(const char* op, void (App::*f)());
  void _trace(std::string_view op, std::string_view arg = {}) const {
    if (consumer_trace) consumer_trace(op, arg);
  }
  LocalDateTime _dispatch_time() const;
  void _replace_reader(std::unique_ptr<LogTailReader> fresh);
  std::optional<std::string> _ask_text(const std::string& title, const std::string& prompt,
                                       const std::string& initial);

  QPointer<QWidget> _content;               // gone with the main window after shutdown
  std::optional<LocalDateTime> _batch_now;  // local time shared by one tick's lines
  bool _figures_stale = false;              // a line of the batch changed a figure
  std::string _display_buf;
  std::string _trigger_scratch;  // a message's shown form for the triggers, when that differs
};

}  // namespace zolva
