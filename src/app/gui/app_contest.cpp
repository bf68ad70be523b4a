// Contest assist: the pattern monitor fed by the line dispatch, the contest
// label and the contest window.
#include "app/gui/app.h"

namespace zolva {

void App::_create_abandon_monitor() {}

bool App::_feed_abandon_monitor(const std::string&, const LocalDateTime&) { return false; }

void App::_refresh_abandon_status() { pattern_var.set("争奪戦検知: 0件"); }

void App::_open_abandon_window() {}

void App::_close_abandon_window() {}

}  // namespace zolva
