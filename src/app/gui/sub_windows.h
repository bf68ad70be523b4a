#pragma once
// The one table of the program's sub-windows. Start-up reopening, geometry
// saving, the close button and the shutdown all walk it, so a new window is
// one row here plus its own class in its subsystem's gui/ folder.
#include <QPointer>
#include <QWidget>
#include <span>
#include <string_view>

namespace zolva {

class App;

struct SubWindow {
  std::string_view title;
  std::string_view geometry_key;
  std::string_view show_key;  // true while open; kept true when the program ends with it open
  int default_width;
  int default_height;
  QPointer<QWidget> App::*win;
  void (App::*open)();
  void (App::*close)();
  void (App::*sync_visuals)();
};

// In the order of reopening at start and closing at shutdown.
std::span<const SubWindow> sub_windows();

// The row whose window field is `win`.
const SubWindow& sub_window_of(QPointer<QWidget> App::*win);

}  // namespace zolva
