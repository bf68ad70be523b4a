// The sub-window table and the lifecycle steps every sub-window shares.
#include "app/gui/sub_windows.h"

#include <QTimer>
#include <array>
#include <stdexcept>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/contained.h"

namespace zolva {

namespace {

const std::array<SubWindow, 4> kSubWindows{{
    {"計測画面", cfgkey::METER_WINDOW_GEOMETRY, cfgkey::SHOW_METER_WINDOW, 900, 620, &App::meter_win,
     &App::_open_meter_window, &App::_close_meter_window, &App::_sync_meter_window_visuals},
    {"課題管理画面", cfgkey::TASKS_WINDOW_GEOMETRY, cfgkey::SHOW_TASKS_WINDOW, 940, 520, &App::tasks_win,
     &App::_open_tasks_window, &App::_close_tasks_window, &App::_sync_tasks_window_visuals},
    {"課題追跡画面", cfgkey::TASKS_OVERLAY_WINDOW_GEOMETRY, cfgkey::SHOW_TASKS_OVERLAY_WINDOW, 310, 560,
     &App::tasks_overlay_win, &App::_open_tasks_overlay_window, &App::_close_tasks_overlay_window,
     &App::_sync_tasks_overlay_visuals},
    {"争奪戦補助", cfgkey::ABANDON_WINDOW_GEOMETRY, cfgkey::SHOW_ABANDON_WINDOW, 980, 520, &App::abandon_win,
     &App::_open_abandon_window, &App::_close_abandon_window, &App::_sync_abandon_window_visuals},
}};

}  // namespace

std::span<const SubWindow> sub_windows() { return kSubWindows; }

const SubWindow& sub_window_of(QPointer<QWidget> App::*win) {
  for (const SubWindow& row : kSubWindows)
    if (row.win == win) return row;
  throw std::logic_error("no such sub-window");
}

bool App::_bring_sub_window_forward(const SubWindow& row, bool take_focus) {
  QWidget* w = (this->*row.win).data();
  if (!w) return false;
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  if (take_focus) w->activateWindow();
  _persist_config(Json{{std::string(row.show_key), true}});
  return true;
}

void App::_begin_sub_window(const SubWindow& row, QWidget* win) {
  win->setAttribute(Qt::WA_DeleteOnClose, false);
  win->setWindowTitle(QString::fromUtf8(row.title.data(), static_cast<qsizetype>(row.title.size())));
  win->resize(row.default_width, row.default_height);
  _apply_window_icon(win);
  _restore_window_geometry(win, std::string(row.geometry_key));
  _bind_window_geometry_persist(win, std::string(row.geometry_key));
  // The close button goes through the window's close operation.
  win->installEventFilter(this);
  this->*row.win = win;
}

void App::_finish_open_sub_window(const SubWindow& row) {
  QWidget* w = (this->*row.win).data();
  if (!w) return;
  w->show();
  _persist_config(Json{{std::string(row.show_key), true}});
  contained([&] { (this->*row.sync_visuals)(); });
}

void App::_close_sub_window(const SubWindow& row) {
  QPointer<QWidget>& field = this->*row.win;
  if (QWidget* w = field.data()) {
    _persist_window_geometry_now(std::string(row.geometry_key), w);
    w->removeEventFilter(this);
    w->hide();
    w->deleteLater();
  }
  field = nullptr;
  if (!_is_app_closing) _persist_config(Json{{std::string(row.show_key), false}});
}

void App::_toggle_sub_window(const SubWindow& row) {
  if (this->*row.win) {
    (this->*row.close)();
  } else {
    (this->*row.open)();
  }
}

bool App::_is_sub_window_close(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return false;
  for (const SubWindow& row : sub_windows()) {
    if ((this->*row.win).data() == watched) {
      event->ignore();
      contained([&] { (this->*row.close)(); });
      return true;
    }
  }
  return false;
}

}  // namespace zolva
