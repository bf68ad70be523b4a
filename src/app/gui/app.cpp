#include "app/gui/app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include "app/gui/chat_finder.h"
#include "app/gui/top_area.h"
#include "app/resource_paths.h"
#include "core/failure_log.h"
#include "core/gui/configure_watcher.h"
#include "core/gui/contained.h"
#include "core/gui/theme.h"
#include "core/os.h"

namespace zolva {

namespace fs = std::filesystem;

App::App(QWidget* root_window, fs::path log_dir, int interval, Json initial_cfg)
    : QObject(nullptr), root(root_window), interval_ms(interval), _cfg(std::move(initial_cfg)) {
  if (!_cfg.is_object()) _cfg = Json::object();
  _build_window_table();

  // Title, size and icon.
  root->setWindowTitle(QStringLiteral("Zolva ログビューア"));
  root->resize(DEFAULT_MAIN_WIDTH, DEFAULT_MAIN_HEIGHT);
  _apply_window_icon(root);

  // The reader stands at byte 0 of the newest chat-log file.
  reader = std::make_unique<LogTailReader>(std::move(log_dir));

  // Meter stopped; flags, timers and sub-windows start empty.
  _window_state_save_timer = new QTimer(this);
  _window_state_save_timer->setSingleShot(true);
  connect(_window_state_save_timer, &QTimer::timeout, this, [this] { _save_window_state(); });

  // Settings taken from a copy of the configuration.
  chat_tabs.take_preferences(read_tab_preferences(_cfg));
  _init_character_state();
  _init_task_state(_cfg);
  settings = read_settings(_cfg);
  _init_desktop_settings(_cfg);

  // Task rules cleaned; the contest monitor writes its template.
  _clean_task_rules();
  _create_abandon_monitor();

  // The bound values start as declared (switches off, opacity 0.82).

  // Styles.
  _configure_styles();

  // Top area, action row, chat notebook with the all-lines tab.
  _build_main_window();

  // Close requests end the program through _on_close.
  root->installEventFilter(this);

  // Hotkeys and tray; both report in the status line.
  _register_global_hotkeys();
  _start_tray();

  // Every move or resize inside the main window queues the state save.
  new ConfigureWatcher(
      root, [this] { _on_root_configure(); }, this);

  // Stored state, last: its collapse step writes the final status text.
  _apply_initial_config(_cfg);
  // Unless the session history could not be opened as it was.
  if (const std::string notice = meter_panel.history.notice(); !notice.empty()) status_var.set(notice);
  // The triggers, and the timers still running from the last time; a
  // damaged file is set aside and said so.
  _init_trigger_state();

  // Timers for the life of the program.
  _hotkey_timer = new QTimer(this);
  _hotkey_timer->setInterval(HOTKEY_POLL_MS);
  connect(_hotkey_timer, &QTimer::timeout, this, [this] {
    // Asked to end from outside (a signal, the console): as the close button.
    if (os::end_requested()) {
      _on_close();
      return;
    }
    try {
      _tick_hotkeys();
    } catch (...) {
      report_current_exception("hotkey tick");
    }
  });
  _hotkey_timer->start();
  _tick_timer = new QTimer(this);
  _tick_timer->setSingleShot(true);
  connect(_tick_timer, &QTimer::timeout, this, [this] { _tick(); });
  _tick_timer->start(FIRST_TICK_MS);
}

App::~App() {
  // Windows still open (the settings dialog among them) call back into this object.
  for (const SubWindow& row : sub_windows()) delete row.win->data();
  // The find result lets go of its pane while every pane still stands.
  delete _chat_finder;
  _chat_finder = nullptr;
  // The panes refer to the chat tabs' batch and the alert words; they go first.
  delete _content;
}

void App::_build_main_window() {
  auto* outer = root->layout() ? root->layout() : new QVBoxLayout(root);
  outer->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget(root);
  outer->addWidget(_content);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const TopAreaModel model{
      .file_var = file_var,
      .login_char_var = login_char_var,
      .pattern_var = pattern_var,
      .status_var = status_var,
      .hotkey_warning_var = hotkey_warning_var,
      .hotkey_line_var = desktop_panel.hotkey_line_var,
      .chat_collapsed_var = chat_collapsed_var,
      .switches = _overlay_switches(),
      .open_window = [this](std::string_view title) { _open_sub_window(sub_window_titled(title)); },
      .reset_display = [this] { _reset_display(); },
      .apply_chat_collapsed = [this] { _apply_chat_collapsed(true); },
  };
  top_area = new TopArea(model, _content);
  column->addWidget(top_area);

  column->addWidget(chat_tabs.build(_content), 1);
  _notebook_visible = true;
  _build_find_bar(column);
}

void App::_on_close() {
  if (_is_app_closing) return;
  _is_app_closing = true;
  // Later starts stop being taken first: a start handed to a copy that is
  // going would leave no window.
  emit closing();
  auto step = [](auto&& f) {
    try {
      f();
    } catch (...) {
      report_current_exception("shutdown step");
    }
  };
  // A session running at the close is kept; after a stop this writes nothing.
  step([&] { _keep_session(); });
  step([&] { _save_window_state(); });
  // What had to be kept is: a console that is closing may end the process now.
  os::end_request_handled();
  step([&] { _unregister_global_hotkeys(); });
  step([&] { _stop_tray(); });
  // Windows that reopen at start, and the overlays that keep their own
  // visuals: one left up would keep the program running.
  for (const SubWindow& row : sub_windows())
    if (!row.show_key.empty() || (row.sync && row.win->data())) step([&] { _close_sub_window(row); });
  if (_tick_timer) _tick_timer->stop();
  if (_hotkey_timer) _hotkey_timer->stop();
  _window_state_save_timer->stop();
  for (auto& [key, guard] : _window_save_after_ids)
    if (guard) guard->cancel();
  // Destroying the main window ends the event loop; an open settings dialog
  // goes with it.
  if (settings_win) settings_win->deleteLater();
  if (root) root->deleteLater();
}

void App::_quit_asked() {
  if (_is_app_closing) return;
  bool go = true;
  contained([&] { go = trigger_panel.settle_before_quit(); });
  if (go) _on_close();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (watched == root && event->type() == QEvent::Close) {
    event->ignore();
    _quit_asked();
    return true;
  }
  if (_is_sub_window_close(watched, event)) return true;
  return QObject::eventFilter(watched, event);
}

void App::_configure_styles() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) apply_theme(*app);
  root->setAutoFillBackground(true);
}

void App::_apply_window_icon(QWidget* win) {
  if (!win) return;
  try {
    std::error_code ec;
    const fs::path ico = get_icon_ico_path();
    if (fs::exists(ico, ec)) {
      const QIcon icon(QString::fromStdU16String(ico.u16string()));
      if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        win->setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
      }
    }
  } catch (...) {
    report_current_exception("load window icon file");
  }
  try {
    if (!_app_icon_loaded) {
      std::error_code ec;
      const fs::path png = get_icon_png_path();
      if (fs::exists(png, ec)) {
        const QPixmap pixmap(QString::fromStdU16String(png.u16string()));
        if (!pixmap.isNull()) {
          _app_icon_photo = QIcon(pixmap);
          _app_icon_loaded = true;
        }
      }
    }
    if (_app_icon_loaded) {
      win->setWindowIcon(_app_icon_photo);
      QApplication::setWindowIcon(_app_icon_photo);
    }
  } catch (...) {
    report_current_exception("set window icon");
  }
}

}  // namespace zolva
