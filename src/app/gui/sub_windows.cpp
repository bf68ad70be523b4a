// The window table and the lifecycle every window in it shares.
#include "app/gui/sub_windows.h"

#include <QLineEdit>
#include <QTimer>
#include <array>
#include <stdexcept>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/settings_dialog.h"
#include "core/gui/contained.h"
#include "desktop/gui/tray.h"
#include "desktop/gui/window_visuals.h"
#include "meter/history_view.h"

namespace zolva {

namespace {

const std::array<WindowMenuAction, 2> kMeterMenuActions{{
    {"計測開始／停止", "_toggle_meter", &App::_toggle_meter},
    {"計測リセット", "_reset_meter", &App::_reset_meter},
}};

const std::array<SubWindow, 6> kSubWindows{{
    {"計測画面", cfgkey::METER_WINDOW_GEOMETRY, cfgkey::SHOW_METER_WINDOW, 900, 620, &App::meter_win,
     create_meter_window,
     [](App& a, bool fresh) {
       if (!fresh) a._build_meter_window_contents(a.meter_win);  // a changed switch shows at once
     },
     true, true, "計測画面を表示", 0, "_toggle_meter_window", "_open_meter_window",
     "_sync_meter_window_visuals", kMeterMenuActions},
    {HISTORY_WINDOW_TITLE, cfgkey::HISTORY_WINDOW_GEOMETRY, cfgkey::SHOW_HISTORY_WINDOW, 860, 560, nullptr,
     create_history_window,
     [](App& a, bool fresh) {
       if (!fresh) a._refresh_history_window();
     },
     true, true, HISTORY_WINDOW_TITLE, 0, "_toggle_history_window", "_open_history_window",
     "_sync_history_window_visuals"},
    {"課題管理画面", cfgkey::TASKS_WINDOW_GEOMETRY, cfgkey::SHOW_TASKS_WINDOW, 940, 520, &App::tasks_win,
     create_tasks_window,
     [](App& a, bool) {
       a._refresh_tasks_character_label();
       a._refresh_tasks_tree();
     },
     true, true, "課題管理画面", 1, "_toggle_tasks_window", "_open_tasks_window",
     "_sync_tasks_window_visuals"},
    // The tracker sits beside the game: coming forward, it leaves the focus where it is.
    {"課題追跡画面", cfgkey::TASKS_OVERLAY_WINDOW_GEOMETRY, cfgkey::SHOW_TASKS_OVERLAY_WINDOW, 310, 560,
     &App::tasks_overlay_win, create_tasks_tracker_window,
     [](App& a, bool) { a._refresh_tasks_overlay(true); }, false, true, "課題追跡画面", 1,
     "_toggle_tasks_overlay_window", "_open_tasks_overlay_window", "_sync_tasks_overlay_visuals"},
    {"争奪戦補助", cfgkey::ABANDON_WINDOW_GEOMETRY, cfgkey::SHOW_ABANDON_WINDOW, 980, 520, &App::abandon_win,
     create_abandon_window, [](App& a, bool) { a._refresh_abandon_status(); }, true, true, "争奪戦補助", 2,
     "_toggle_abandon_window", "_open_abandon_window", "_sync_abandon_window_visuals"},
    {"設定", cfgkey::SETTINGS_WINDOW_GEOMETRY, "", SettingsDialog::LEAST_WIDTH, SettingsDialog::LEAST_HEIGHT,
     &App::settings_win, create_settings_dialog,
     [](App& a, bool fresh) {
       auto* dlg = qobject_cast<SettingsDialog*>(a.settings_win.data());
       if (!dlg || !fresh) return;
       bring_to_player(dlg);
       dlg->log_dir_edit->setFocus();
     },
     true, false, "設定", 3, nullptr, "_open_settings", nullptr},
}};

}  // namespace

std::span<const SubWindow> sub_windows() { return kSubWindows; }

const SubWindow& sub_window_of(QPointer<QWidget> App::*win) {
  for (const SubWindow& row : kSubWindows)
    if (row.win == win) return row;
  throw std::logic_error("no such sub-window");
}

const SubWindow& sub_window_titled(std::string_view title) {
  for (const SubWindow& row : kSubWindows)
    if (row.title == title) return row;
  throw std::logic_error("no such sub-window");
}

void App::_open_sub_window(const SubWindow& row) {
  if (_bring_sub_window_forward(row, row.take_focus)) {
    row.refresh(*this, false);
    return;
  }
  QWidget* win = row.create(*this);
  win->setAttribute(Qt::WA_DeleteOnClose, false);
  win->setWindowTitle(QString::fromUtf8(row.title.data(), static_cast<qsizetype>(row.title.size())));
  win->resize(row.default_width, row.default_height);
  _apply_window_icon(win);
  _restore_window_geometry(win, std::string(row.geometry_key));
  _fit_to_screen(win);
  _bind_window_geometry_persist(win, std::string(row.geometry_key));
  // The close button goes through the window's close operation.
  win->installEventFilter(this);
  _window_of(row) = win;
  win->show();
  if (!row.show_key.empty()) _persist_config(Json{{std::string(row.show_key), true}});
  contained([&] { _sync_sub_window_visuals(row); });
  row.refresh(*this, true);
}

bool App::_bring_sub_window_forward(const SubWindow& row, bool take_focus) {
  QWidget* w = _window_of(row).data();
  if (!w) return false;
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  if (take_focus) w->activateWindow();
  if (!row.show_key.empty()) _persist_config(Json{{std::string(row.show_key), true}});
  return true;
}

void App::_close_sub_window(const SubWindow& row) {
  QPointer<QWidget>& field = _window_of(row);
  if (QWidget* w = field.data()) {
    _persist_window_geometry_now(std::string(row.geometry_key), w);
    w->removeEventFilter(this);
    w->hide();
    w->deleteLater();
  }
  field = nullptr;
  if (!_is_app_closing && !row.show_key.empty()) _persist_config(Json{{std::string(row.show_key), false}});
}

void App::_toggle_sub_window(const SubWindow& row) {
  if (_window_of(row)) {
    _close_sub_window(row);
  } else {
    _open_sub_window(row);
  }
}

void App::_sync_sub_window_visuals(const SubWindow& row) {
  QWidget* win = _window_of(row).data();
  if (!win) return;
  contained([&] { set_window_topmost(win, topmost_var.get()); });
  if (!row.overlay) return;
  const bool overlay = overlay_var.get();
  const double alpha = overlay ? alpha_var.get() : 1.0;
  if (!_set_window_click_through(win, overlay, alpha)) contained([&] { win->setWindowOpacity(alpha); });
}

bool App::_is_sub_window_close(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return false;
  const SubWindow* closing = nullptr;
  for (const SubWindow& row : sub_windows())
    if (row.win && (this->*row.win).data() == watched) closing = &row;
  for (const auto& [row, w] : _unnamed_windows)
    if (w.data() == watched) closing = row;
  if (!closing) return false;
  event->ignore();
  contained([&] { _close_sub_window(*closing); });
  return true;
}

QPointer<QWidget>& App::_window_of(const SubWindow& row) {
  return row.win ? this->*row.win : _unnamed_windows[&row];
}

void App::_add_window_menu_entries(std::vector<MenuEntry>& entries, bool right_click) {
  int group = -1;
  for (const SubWindow& row : sub_windows()) {
    if (row.menu_label.empty()) continue;
    if (row.menu_group != group) {
      entries.push_back({});
      group = row.menu_group;
    }
    const bool toggles = right_click && row.toggle_op;
    entries.push_back({std::string(row.menu_label), {}, [this, &row, toggles] {
                         _trace(toggles ? row.toggle_op : row.open_op);
                         if (toggles)
                           _toggle_sub_window(row);
                         else
                           _open_sub_window(row);
                       }});
    for (const WindowMenuAction& extra : row.menu_actions)
      entries.push_back({std::string(extra.label), {}, _traced_action(extra.op, extra.run)});
  }
}

}  // namespace zolva
