// The configuration writes of the main window, its debounced state save,
// start-up application of the stored state, sub-window geometry and the
// chat collapse.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/window_state.h"
#include "core/config_store.h"
#include "core/failure_log.h"
#include "core/geometry.h"
#include "core/gui/window_fit.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// The geometry last given to a window. At a fractional display scale Qt
// reads a window's size and place back through device pixels, now and then a
// pixel off; saved as read, windows crept and shrank by a pixel at every start.
constexpr char APPLIED_GEOMETRY[] = "zolva_applied_geometry";

Geometry geometry_of(const QWidget* win) { return {win->width(), win->height(), win->x(), win->y()}; }

void remember_applied(QWidget* win) {
  win->setProperty(APPLIED_GEOMETRY, QString::fromStdString(format_geometry(geometry_of(win))));
}

// The screen a stored place stands on (the one it covers most): a window the
// player put on a second monitor opens there again, judged by that monitor.
// A place on no screen is judged by the window's own screen, which refuses it.
const QScreen* screen_for(const Json& stored, const QWidget* win) {
  const QScreen* best = nullptr;
  if (stored.is_string())
    if (const auto g = parse_geometry_string(trim(stored.get_ref<const std::string&>()))) {
      const QRect r(g->x, g->y, std::max(g->width, 1), std::max(g->height, 1));
      std::int64_t most = 0;
      for (QScreen* s : QGuiApplication::screens()) {
        const QRect common = r.intersected(s->geometry());
        const std::int64_t area = std::int64_t{common.width()} * common.height();
        if (!common.isEmpty() && area > most) {
          most = area;
          best = s;
        }
      }
    }
  return best ? best : screen_of_window(win);
}

std::optional<ScreenSize> screen_size_of(const QScreen* screen) {
  if (!screen) return std::nullopt;
  const QRect r = screen->geometry();
  if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
  return ScreenSize{r.width(), r.height(), r.x(), r.y()};
}

// Where windows may go on that screen: without task bars and docks.
std::optional<ScreenArea> screen_area_of(const QScreen* screen) {
  const QRect r = screen ? screen->availableGeometry() : QRect();
  if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
  return ScreenArea{r.x(), r.y(), r.width(), r.height()};
}

// Lays out what is pending without running timers or input (the tick must
// not run in the middle of a collapse). Layouts of a window that is not
// shown settle only on request, so they are asked explicitly, innermost first.
void finish_pending_layout(QWidget* win) {
  if (!win) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QList<QWidget*> widgets = win->findChildren<QWidget*>();
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    if (QLayout* l = (*it)->layout()) {
      l->invalidate();
      l->activate();
    }
    (*it)->updateGeometry();
  }
  if (QLayout* l = win->layout()) {
    l->invalidate();
    l->activate();
  }
}

}  // namespace

bool App::_persist_config(const Json& extra) {
  if (persist_config(extra)) return true;
  status_var.set(_save_failed_text());
  return false;
}

std::string App::_save_failed_text() {
  // The log beside the configuration is no help when it could not be written either.
  return std::string(failure_log_unwritten() ? SAVE_FAILED_NO_LOG_TEXT : SAVE_FAILED_TEXT);
}

std::string App::_window_geometry_text(const QWidget* win) {
  // Size of the client area; place of the frame's top-left corner.
  const Geometry now = geometry_of(win);
  const auto applied = parse_geometry_string(win->property(APPLIED_GEOMETRY).toString().toStdString());
  return format_geometry(applied && within_a_pixel(*applied, now) ? *applied : now);
}

bool App::_apply_geometry_text(QWidget* win, const std::string& text) {
  const auto g = parse_geometry_string(text);
  if (!g || !win) return false;
  win->resize(g->width, g->height);
  win->move(g->x, g->y);
  remember_applied(win);
  return true;
}

void App::_fit_to_screen(QWidget* win) {
  if (!win) return;
  fit_window_to_screen(win);
  remember_applied(win);
}

void App::_save_window_state() {
  _window_state_save_timer->stop();
  try {
    if (!root) return;
    WindowStateSnapshot s;
    s.geometry = _window_geometry_text(root);
    s.alpha = alpha_var.get();
    s.topmost = topmost_var.get();
    s.overlay = overlay_var.get();
    s.chat_collapsed = chat_collapsed_var.get();
    s.tab_order = _current_tab_order_keys();
    s.selected_tab = _current_selected_tab_key();
    s.tab_labels = chat_tabs.tab_labels.to_json();
    s.expanded_geometry = expanded_geometry_to_save(s.chat_collapsed, s.geometry, _expanded_geometry);
    if (!s.chat_collapsed) _expanded_geometry = s.geometry;
    _persist_config(window_state_json(s));
  } catch (...) {
    report_current_exception("save main window state");
  }
}

void App::_queue_save_window_state() {
  if (_is_app_closing) return;
  _window_state_save_timer->start(WINDOW_STATE_SAVE_MS);
}

void App::_on_root_configure() { _queue_save_window_state(); }

void App::_apply_initial_config(const Json& cfg) {
  const QScreen* screen = screen_for(cfg_value(cfg, cfgkey::WINDOW_GEOMETRY), root);
  const InitialWindowState s = read_initial_window_state(cfg, screen_size_of(screen), screen_area_of(screen));
  if (!s.geometry.empty()) _apply_geometry_text(root, s.geometry);
  _expanded_geometry = s.expanded_geometry;
  if (s.alpha) alpha_var.set(*s.alpha);
  if (s.install_dir) character_detector.zolva_install_dir = s.install_dir;
  topmost_var.set(s.topmost);
  overlay_var.set(s.overlay);
  chat_collapsed_var.set(s.chat_collapsed);
  finish_pending_layout(root);
  try {
    _apply_topmost();
  } catch (...) {
    report_current_exception("apply always-on-top");
  }
  if (overlay_var.get()) {
    try {
      _toggle_overlay();
    } catch (...) {
      report_current_exception("apply overlay mode");
    }
  }
  _apply_chat_collapsed(false);
  _fit_to_screen(root);
  QTimer::singleShot(AUX_RESTORE_MS, this, [this, cfg] { _restore_aux_windows_once_framed(cfg, 0); });
}

// Sub-windows are fitted to the screen with the frame around the main window.
// Until the window manager has framed it only a guess is known, and a guess
// larger than the real frame pushed windows near an edge inward, to be saved
// there, whenever the window manager came up slower than the viewer.
void App::_restore_aux_windows_once_framed(const Json& cfg, int waited_ms) {
  if (_is_app_closing) return;
  const QWindow* handle = root ? root->windowHandle() : nullptr;
  const bool framing = handle && root->isVisible() && !root->isMinimized() && !handle->isExposed();
  if (framing && waited_ms < AUX_FRAME_WAIT_MS) {
    QTimer::singleShot(AUX_FRAME_POLL_MS, this, [this, cfg, waited_ms] {
      _restore_aux_windows_once_framed(cfg, waited_ms + AUX_FRAME_POLL_MS);
    });
    return;
  }
  _restore_aux_window_visibility(cfg);
}

void App::_restore_aux_window_visibility(const Json& cfg) {
  if (_is_app_closing) return;
  try {
    for (const SubWindow& row : sub_windows())
      if (!row.show_key.empty() && cfg_bool(cfg, row.show_key)) _open_sub_window(row);
  } catch (...) {
    report_current_exception("reopen sub-windows");
    // The remaining windows stay closed.
  }
}

void App::_restore_window_geometry(QWidget* win, const std::string& key) {
  try {
    const Json stored = cfg_value(load_config(), key);
    const QScreen* screen = screen_for(stored, win);
    const std::string text = restorable_geometry(stored, screen_size_of(screen), screen_area_of(screen));
    if (!text.empty()) _apply_geometry_text(win, text);
  } catch (...) {
    report_current_exception("restore window geometry");
  }
}

void App::_bind_window_geometry_persist(QWidget* win, const std::string& key) {
  if (!win || GeometryGuard::of(win)) return;
  QPointer<QWidget> guarded(win);
  new GeometryGuard(
      win, WINDOW_GEOMETRY_SAVE_MS,
      [this, key, guarded] {
        if (guarded) _queue_persist_window_geometry(key, guarded);
      },
      [this, key, guarded] { _persist_window_geometry_now(key, guarded); });
}

void App::_queue_persist_window_geometry(const std::string& key, QWidget* win) {
  if (!win) return;
  GeometryGuard* guard = GeometryGuard::of(win);
  if (!guard) {  // a window built without its guard gets one now
    _bind_window_geometry_persist(win, key);
    guard = GeometryGuard::of(win);
  }
  guard->queue();
  _window_save_after_ids[key] = guard;
}

void App::_persist_window_geometry_now(const std::string& key, QWidget* win) {
  try {
    if (win) _persist_config(Json{{key, _window_geometry_text(win)}});
  } catch (...) {
    report_current_exception("save window geometry");
  }
  if (GeometryGuard* guard = GeometryGuard::of(win)) guard->cancel();
  const auto it = _window_save_after_ids.find(key);
  if (it != _window_save_after_ids.end()) {
    if (it->second) it->second->cancel();
    _window_save_after_ids.erase(it);
  }
}

void App::_apply_chat_collapsed(bool save) {
  const bool want_collapsed = chat_collapsed_var.get();
  bool failed = false;
  try {
    if (want_collapsed && _notebook_visible) {
      if (save || std::string(trim(_expanded_geometry)).empty())
        _expanded_geometry = _window_geometry_text(root);
      chat_tabs.notebook->hide();
      _notebook_visible = false;
      finish_pending_layout(root);
      const int width = std::max(COLLAPSED_MIN_WIDTH, root->width());
      const int height = root->sizeHint().height();
      _apply_geometry_text(root, format_geometry({width, height, root->x(), root->y()}));
    } else if (!want_collapsed && !_notebook_visible) {
      chat_tabs.notebook->show();
      _notebook_visible = true;
      finish_pending_layout(root);
      const std::string expanded(trim(_expanded_geometry));
      if (!expanded.empty()) {
        if (_apply_geometry_text(root, expanded)) {
          finish_pending_layout(root);
          QPointer<QWidget> win(root);
          // Once idle, again: the layout may have shrunk it meanwhile.
          QTimer::singleShot(0, this, [win, expanded] {
            if (win) _apply_geometry_text(win, expanded);
          });
        } else {
          root->resize(DEFAULT_MAIN_WIDTH, DEFAULT_MAIN_HEIGHT);
        }
      } else {
        root->resize(DEFAULT_MAIN_WIDTH, DEFAULT_MAIN_HEIGHT);
      }
    }
  } catch (...) {
    report_current_exception("apply main window state");
    failed = true;
  }
  if (failed) {
    status_var.set("チャット表示切替に失敗");
  } else {
    status_var.set(want_collapsed ? "チャット表示: 折りたたみ" : "チャット表示: 通常");
  }
  if (save) _queue_save_window_state();
}

}  // namespace zolva
