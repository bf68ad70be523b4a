#pragma once
// The one table of the program's windows besides the main one. It owns their
// lifecycle: opening (or bringing forward), the close button, geometry,
// reopening at start, "always on top" and overlay sync, both tray menus and
// shutdown all walk it. A new window is its class in its subsystem's gui/
// folder, one row here (with its factory) and a button to open it.
#include <QPointer>
#include <QWidget>
#include <span>
#include <string_view>

namespace zolva {

class App;

// A menu entry beside a window's own, running an operation of the application.
struct WindowMenuAction {
  std::string_view label;
  const char* op;  // the traced operation name
  void (App::*run)();
};

struct SubWindow {
  std::string_view title;
  std::string_view geometry_key;
  // True while open; kept true when the program ends with it open. Empty: the
  // window is not reopened at start and goes with the main window at shutdown.
  std::string_view show_key;
  int default_width;
  int default_height;
  // The application's field for the window; null: the table keeps it (see
  // App::_window_of), so a new window needs no field of its own.
  QPointer<QWidget> App::*win;
  // Builds the window with its contents, bound to the application, unshown.
  QWidget* (*create)(App&);
  // Brings the open window's contents up to date: once it has opened
  // (`fresh`) and whenever it is brought forward again.
  void (*refresh)(App&, bool fresh);
  bool take_focus;  // false: comes forward leaving the focus where it is
  bool overlay;     // follows overlay mode; false: "always on top" only
  // Both tray menus: the label, and the group (a separator between groups).
  std::string_view menu_label;
  int menu_group;
  // Traced operation names: the right-click menu toggles (empty: opens
  // instead), the left-click menu opens; the settings apply syncs.
  const char* toggle_op;
  const char* open_op;
  const char* sync_op;
  std::span<const WindowMenuAction> menu_actions = {};  // after the window's entry
};

// In the order of reopening at start, closing at shutdown and the menus.
std::span<const SubWindow> sub_windows();

// The row whose window field is `win`.
const SubWindow& sub_window_of(QPointer<QWidget> App::*win);
// The row of a window by its title, for a button that opens it.
const SubWindow& sub_window_titled(std::string_view title);

// The factories of the rows, each beside its subsystem's operations.
QWidget* create_meter_window(App& app);
QWidget* create_history_window(App& app);
QWidget* create_tasks_window(App& app);
QWidget* create_tasks_tracker_window(App& app);
QWidget* create_abandon_window(App& app);
QWidget* create_settings_dialog(App& app);

}  // namespace zolva
