// Desktop integration: always-on-top and overlay switches, global hotkeys,
// tray icon and notification sound.
#include "app/config_keys.h"
#include "app/gui/app.h"

namespace zolva {

void App::_init_desktop_settings(const Json&) {}

void App::_register_global_hotkeys() {}

void App::_tick_hotkeys() {}

void App::_unregister_global_hotkeys() {}

void App::_start_tray() {}

void App::_stop_tray() {}

void App::_refresh_tray_menu() {}

void App::_play_tab_sound(const std::string&) {}

void App::_apply_topmost() {
  topmost_enabled = topmost_var.get();
  _refresh_tray_menu();
  _persist_config(Json{{std::string(cfgkey::TOPMOST), topmost_var.get()}});
}

void App::_toggle_overlay() {
  const bool want = overlay_var.get();
  if (want) {
    topmost_var.set(true);
    _apply_topmost();
  }
  overlay_enabled = want;
  status_var.set(want ? "オーバーレイ: ON" : "オーバーレイ: OFF");
  _refresh_tray_menu();
  _persist_config(
      Json{{std::string(cfgkey::OVERLAY), want}, {std::string(cfgkey::OVERLAY_ALPHA), alpha_var.get()}});
}

}  // namespace zolva
