// Session meter, magic-eye timer and meter window: the operations that the
// tick and the line dispatch call. They keep the meter's figures as they
// are until the meter is built.
#include "app/gui/app.h"

namespace zolva {

void App::_init_meter_settings(const Json&) {}

bool App::_meter_running() const { return _meter_running_flag; }

void App::_meter_apply_message(const std::string&) {}

void App::_meter_reset() {}

void App::_toggle_meter() { _meter_running_flag = !_meter_running_flag; }

void App::_reset_meter() { _meter_reset(); }

void App::_update_stats() {}

void App::_apply_magic_eye_from_message(const std::string&) {}

void App::_open_meter_window() {}

void App::_close_meter_window() {}

void App::_toggle_meter_window() {
  if (meter_win) {
    _close_meter_window();
  } else {
    _open_meter_window();
  }
}

}  // namespace zolva
