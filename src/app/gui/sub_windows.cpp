// The window table and the lifecycle every window in it shares. A new window
// is its class, a row in its panel's sub_windows() and a button that opens it
// by title.
#include <stdexcept>

#include "app/gui/app.h"
#include "core/gui/contained.h"
#include "core/gui/geometry_guard.h"
#include "desktop/gui/tray.h"
#include "desktop/gui/window_visuals.h"

namespace zolva {

// The order of these appends is the table's order, which the menus follow when they place
// separators. References handed out by sub_window_titled() point into this vector, so a row added
// after that could leave them dangling.
void App::_build_window_table() {
  _sub_windows = meter_panel.sub_windows();
  for (SubWindow& row : task_panel.sub_windows()) _sub_windows.push_back(std::move(row));
  _sub_windows.push_back(abandon_panel.sub_window());
  for (SubWindow& row : trigger_panel.sub_windows()) _sub_windows.push_back(std::move(row));
  _sub_windows.push_back(_settings_row());
}

// Exact, case-sensitive match; the first row wins if two share a title. An unknown title throws
// instead of yielding a null row, so callers need no check.
const SubWindow& App::sub_window_titled(std::string_view title) const {
  for (const SubWindow& row : _sub_windows)
    if (row.title == title) return row;
  throw std::logic_error("no such sub-window");
}

void App::_open_sub_window(const SubWindow& row) {
  if (_bring_sub_window_forward(row, row.take_focus)) {
    row.refresh(false);
    return;
  }
  QWidget* win = row.create();
  win->setAttribute(Qt::WA_DeleteOnClose, false);
  win->setWindowTitle(QString::fromUtf8(row.title.data(), static_cast<qsizetype>(row.title.size())));
  win->resize(row.default_width, row.default_height);
  _apply_window_icon(win);
  // Runs after the default size is set so that a saved geometry can replace it, and before the
  // fit, which then works on the final rectangle.
  _restore_window_geometry(win, std::string(row.geometry_key));
  _fit_to_screen(win);
  _bind_window_geometry_persist(win, std::string(row.geometry_key));
  // The close button goes through the window's close operation.
  win->installEventFilter(this);
  // Stored before the visuals are synced: _sync_sub_window_visuals() finds the window through this
  // field and returns at once when it is empty.
  _window_of(row) = win;
  win->show();
  if (!row.show_key.empty()) _persist_config(Json{{std::string(row.show_key), true}});
  contained([&] { _sync_sub_window_visuals(row); });
  row.refresh(true);
}

// Returns false when there is no window, which tells _open_sub_window() to build one. A QPointer
// empties itself when its widget is destroyed, so a destroyed window counts as closed.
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
    // Saved now. The window goes later than this call, maybe after the
    // application: no save may be queued from it any more.
    delete GeometryGuard::of(w);
    w->removeEventFilter(this);
    w->hide();
    // Deferred because the call can come from the window's own close event, by way of
    // _is_sub_window_close(); an immediate delete would destroy the widget while Qt is still
    // delivering to it.
    w->deleteLater();
  }
  // Emptied now although the widget lives on until the event loop deletes it, so opening again
  // builds a new window.
  field = nullptr;
  // At shutdown the key stays true, which is how a window still open is remembered.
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
  // A row with its own sync replaces everything below, "always on top" included.
  if (row.sync) return row.sync();
  contained([&] { set_window_topmost(win, topmost_var.get()); });
  if (!row.overlay) return;
  const bool overlay = overlay_var.get();
  const double alpha = overlay ? alpha_var.get() : 1.0;
  // A window never laid over the game stays an ordinary one: made layered
  // at open, it lost its frame under Wine.
  static constexpr char LAID_OVER[] = "zolva_laid_over";
  if (!overlay && !win->property(LAID_OVER).toBool()) {
    contained([&] { win->setWindowOpacity(1.0); });
    return;
  }
  // Once set, the mark stays. When overlay is later switched off, the early return above is
  // skipped and the window gets click-through off and opacity 1.0.
  win->setProperty(LAID_OVER, true);
  if (!_set_window_click_through(win, overlay, alpha)) contained([&] { win->setWindowOpacity(alpha); });
}

bool App::_is_sub_window_close(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return false;
  const SubWindow* closing = nullptr;
  for (const SubWindow& row : sub_windows())
    if (row.win->data() == watched) closing = &row;
  if (!closing) return false;
  // Keeps Qt from closing the widget itself; returning true then stops the event from reaching it.
  event->ignore();
  contained([&] { _close_sub_window(*closing); });
  return true;
}

void App::_add_window_menu_entries(std::vector<MenuEntry>& entries, bool right_click) {
  // Groups 0, 0, 1 give a separator before the first and the third entry. Rows without a label are
  // skipped before this test and add none.
  int group = -1;
  for (const SubWindow& row : sub_windows()) {
    if (row.menu_label.empty()) continue;
    if (row.menu_group != group) {
      entries.push_back({});
      group = row.menu_group;
    }
    const bool toggles = right_click && row.toggle_op;
    // The row is captured by reference, so the table must outlive the menu entries.
    entries.push_back({std::string(row.menu_label), {}, [this, &row, toggles] {
                         _trace(toggles ? row.toggle_op : row.open_op);
                         if (toggles)
                           _toggle_sub_window(row);
                         else
                           _open_sub_window(row);
                       }});
    for (const WindowMenuAction& extra : row.menu_actions)
      entries.push_back({std::string(extra.label), {}, [this, &extra] {
                           _trace(extra.op);
                           extra.run();
                         }});
  }
}

}  // namespace zolva
