#pragma once
// A window besides the main one, as the panel that owns it describes it. The
// application's window table holds every panel's rows and gives them one
// lifecycle: opening (or bringing forward), the close button, geometry,
// reopening at start, "always on top" and overlay sync, both tray menus and
// shutdown all walk it. Rows are written with named fields; what is left out
// keeps its default.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

namespace zolva {

// A menu entry after a window's own in both tray menus.
struct WindowMenuAction {
  std::string_view label;
  const char* op;  // the traced operation name
  std::function<void()> run;
};

struct SubWindow {
  std::string_view title = {};
  std::string_view geometry_key = {};
  // True while open; kept true when the program ends with it open. Empty: the
  // window is not reopened at start and goes with the main window at shutdown.
  std::string_view show_key = {};
  int default_width = 0;
  int default_height = 0;
  // The owner's pointer to the window, absent while closed; the table sets
  // and clears it.
  QPointer<QWidget>* win = nullptr;
  // Builds the window with its contents, unshown.
  std::function<QWidget*()> create = {};
  // Brings the open window's contents up to date: once it has opened
  // (`fresh`) and whenever it is brought forward again.
  std::function<void(bool fresh)> refresh = [](bool) {};
  bool take_focus = true;  // false: comes forward leaving the focus where it is
  bool overlay = true;     // follows overlay mode; false: "always on top" only
  // Set: the window keeps its own visuals (always on top, click-through)
  // and this lays them on again, instead of the switches.
  std::function<void()> sync = {};
  // Both tray menus: the label, and the group (a separator between groups);
  // no label, no entry.
  std::string_view menu_label = {};
  int menu_group = 0;
  // Traced operation names: the right-click menu toggles (null: opens
  // instead), the left-click menu opens; the settings apply syncs (null: not
  // synced there).
  const char* toggle_op = nullptr;
  const char* open_op = nullptr;
  const char* sync_op = nullptr;
  std::vector<WindowMenuAction> menu_actions = {};  // after the window's entry
};

}  // namespace zolva
