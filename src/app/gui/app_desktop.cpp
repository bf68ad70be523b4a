// Desktop integration: always-on-top and overlay switches, global hotkeys,
// tray icon and notification sound.
#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/tab_order.h"
#include "core/json_read.h"

namespace zolva {

void App::_init_desktop_settings(const Json& cfg) {
  overlay_hotkey_cfg = parse_hotkey(cfg_text(cfg, cfgkey::OVERLAY_HOTKEY, ""), DEFAULT_OVERLAY_HOTKEY);
  meter_hotkey_cfg = parse_hotkey(cfg_text(cfg, cfgkey::METER_HOTKEY, ""), DEFAULT_METER_HOTKEY);
  reset_hotkey_cfg = parse_hotkey(cfg_text(cfg, cfgkey::RESET_HOTKEY, ""), DEFAULT_RESET_HOTKEY);
  tab_sound_enabled.clear();
  for (const auto& [key, label] : default_tab_labels())
    if (key != ALL_TAB_KEY) tab_sound_enabled[key] = false;
  const Json& stored = cfg_value(cfg, cfgkey::TAB_SOUND_ENABLED);
  if (stored.is_object()) {
    for (auto& [key, on] : tab_sound_enabled) {
      const auto it = stored.find(key);
      if (it != stored.end()) on = json_truthy(*it);
    }
  }
  sound_volume = cfg_sound_volume(cfg);
}

void App::_register_global_hotkeys() {}

std::string App::_hotkey_status_text() const {
  return "ホットキー: オーバーレイ " + overlay_hotkey_cfg.label + " / 計測 " + meter_hotkey_cfg.label +
         " / リセット " + reset_hotkey_cfg.label;
}

void App::_toggle_overlay_hotkey() {
  overlay_var.set(!overlay_var.get());
  _toggle_overlay();
}

void App::_toggle_meter_hotkey() { _toggle_meter(); }

bool App::_set_click_through(bool) { return true; }

bool App::_set_window_click_through(QWidget*, bool, double) { return false; }

void App::_tick_hotkeys() {}

void App::_unregister_global_hotkeys() {}

void App::_play_tab_sound(const std::string&) {}

// The sub-windows follow both switches once they exist.
void App::_sync_meter_window_visuals() {}

void App::_sync_tasks_window_visuals() {}

void App::_sync_tasks_overlay_visuals() {}

void App::_sync_abandon_window_visuals() {}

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
