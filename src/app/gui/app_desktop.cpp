// Desktop integration: the always-on-top and overlay switches over every
// window; the hotkeys, tray icon and sound are forwarded to the desktop
// panel (desktop/gui/desktop_panel.h), and what a hotkey does is decided here.
#include <QWidget>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/resource_paths.h"
#include "core/gui/contained.h"
#include "desktop/hotkey_settings.h"

namespace zolva {

DesktopPanelHost App::_desktop_panel_host() {
  return DesktopPanelHost{
      .owner = this,
      .status_var = status_var,
      .hotkey_warning_var = hotkey_warning_var,
      .run_hotkey =
          [this](HotkeyAction action) {
            switch (action) {
              case HotkeyAction::overlay:
                _flip_overlay();
                break;
              case HotkeyAction::meter:
                _toggle_meter_hotkey();
                break;
              case HotkeyAction::reset:
                _reset_meter();
                break;
            }
          },
      .tray_menu_entries = [this] { return _tray_menu_entries(); },
      .popup_menu_entries = [this] { return _popup_menu_entries(); },
      .volume = [this] { return settings.sound_volume; },
      .icon_png = get_icon_png_path,
      .notify_wav = get_notify_wav_path,
      .session_end =
          [this](SessionEnd end) {
            // Asked first: kept at once, in case the end comes too fast to close.
            if (end == SessionEnd::asked)
              contained([&] { _keep_session(); });
            else
              _on_close();
          },
  };
}

// The switches and volume come with the settings value; the hotkeys'
// stored texts are read here.
void App::_init_desktop_settings(const Json&) {
  desktop_panel.set_hotkeys({parse_hotkey(settings.overlay_hotkey, DEFAULT_OVERLAY_HOTKEY),
                             parse_hotkey(settings.meter_hotkey, DEFAULT_METER_HOTKEY),
                             parse_hotkey(settings.reset_hotkey, DEFAULT_RESET_HOTKEY)});
  desktop_panel.install_native_filter();
}

// ---- Global hotkeys

void App::_register_global_hotkeys() { desktop_panel.register_hotkeys(); }

void App::_unregister_global_hotkeys() { desktop_panel.unregister_hotkeys(); }

std::string App::_hotkey_status_text() const { return desktop_panel.hotkey_status_text(); }

void App::_toggle_meter_hotkey() { _toggle_meter(); }

void App::_tick_hotkeys() { desktop_panel.tick_hotkeys(); }

// ---- Notification sound

void App::_play_tab_sound(const std::string& color) {
  const auto it = settings.tab_sound_enabled.find(color);
  if (it == settings.tab_sound_enabled.end() || !it->second) return;
  _play_notify_sound();
}

void App::_play_notify_sound() { desktop_panel.play_notify_sound(); }

// ---- Always-on-top and overlay

bool App::_set_window_click_through(QWidget* win, bool enable, double alpha) {
  return desktop_panel.set_window_click_through(win, enable, alpha);
}

bool App::_set_click_through(bool enable) {
  return _set_window_click_through(root, enable, enable ? alpha_var.get() : 1.0);
}

OverlaySwitches App::_overlay_switches() {
  return OverlaySwitches{
      .topmost_var = topmost_var,
      .overlay_var = overlay_var,
      .apply_topmost = [this] { _apply_topmost(); },
      .toggle_overlay = [this] { _toggle_overlay(); },
      .status_lines = &status_var,
  };
}

void App::_flip_overlay() {
  overlay_var.set(!overlay_var.get());
  _toggle_overlay();
}

void App::_apply_topmost() {
  contained([&] { set_window_topmost(root, topmost_var.get()); });
  // Changing the window's flags lets the toolkit rewrite its extended style
  // on some systems, dropping click-through: overlay mode is laid on again.
  if (overlay_enabled) _set_click_through(true);
  for (const SubWindow& row : sub_windows()) contained([&] { _sync_sub_window_visuals(row); });
  _refresh_tray_menu();
  _persist_config(Json{{std::string(cfgkey::TOPMOST), topmost_var.get()}});
}

void App::_toggle_overlay() {
  const bool want = overlay_var.get();
  if (want) {
    topmost_var.set(true);
    _apply_topmost();
  }
  if (!_set_click_through(want)) {
    overlay_var.set(false);
    overlay_enabled = false;
    status_var.set("オーバーレイ設定に失敗しました");
    return;
  }
  overlay_enabled = want;
  status_var.set(want ? "オーバーレイ: ON" : "オーバーレイ: OFF");
  contained([&] {
    if (want)
      desktop_panel.show_overlay_hint(root);
    else
      desktop_panel.hide_overlay_hint();
  });
  for (const SubWindow& row : sub_windows())
    if (row.overlay) contained([&] { _sync_sub_window_visuals(row); });
  _refresh_tray_menu();
  _persist_config(
      Json{{std::string(cfgkey::OVERLAY), want}, {std::string(cfgkey::OVERLAY_ALPHA), alpha_var.get()}});
}

}  // namespace zolva
