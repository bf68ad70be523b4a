// Desktop integration: always-on-top and overlay switches, global hotkeys,
// tray icon and notification sound.
#include <QCoreApplication>
#include <QWidget>
#include <array>
#include <filesystem>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"
#include "app/hotkey_settings.h"
#include "app/resource_paths.h"
#include "app/tab_order.h"
#include "core/gui/contained.h"
#include "core/json_read.h"
#include "desktop/gui/tray.h"
#include "desktop/gui/window_visuals.h"
#include "desktop/notify_sound.h"

namespace zolva {

// The switches and volume come with the settings value; the hotkeys'
// stored texts are read here.
void App::_init_desktop_settings(const Json&) {
  overlay_hotkey_cfg = parse_hotkey(settings.overlay_hotkey, DEFAULT_OVERLAY_HOTKEY);
  meter_hotkey_cfg = parse_hotkey(settings.meter_hotkey, DEFAULT_METER_HOTKEY);
  reset_hotkey_cfg = parse_hotkey(settings.reset_hotkey, DEFAULT_RESET_HOTKEY);
  if (desktop && !_native_hotkey_filter && QCoreApplication::instance()) {
    _native_hotkey_filter = std::make_shared<NativeHotkeyFilter>(desktop);
    QCoreApplication::instance()->installNativeEventFilter(_native_hotkey_filter.get());
  }
}

// ---- Global hotkeys

void App::_register_global_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  const std::array<std::pair<int, const HotkeySpec*>, 3> combos{{{HOTKEY_ID_OVERLAY, &overlay_hotkey_cfg},
                                                                 {HOTKEY_ID_METER, &meter_hotkey_cfg},
                                                                 {HOTKEY_ID_RESET, &reset_hotkey_cfg}}};
  std::array<bool, 3> ok{};
  for (std::size_t i = 0; i < combos.size(); ++i) {
    contained([&] {
      ok[i] = desktop->register_hotkey(combos[i].first, combos[i].second->mods, combos[i].second->vk);
    });
  }
  const bool all = ok[0] && ok[1] && ok[2];
  global_hotkeys_registered = all;
  status_var.set(all ? _hotkey_status_text() : "ホットキー登録に失敗");
  // Later messages replace the status line; this stays until a registration succeeds.
  contained([&] {
    hotkey_warning_var.set(hotkey_failure_text({overlay_hotkey_cfg, meter_hotkey_cfg, reset_hotkey_cfg}, ok));
  });
  if (tray_icon) contained([&] { tray_icon->set_tooltip(_tray_tooltip()); });
}

std::string App::_tray_tooltip() const {
  const std::string& warning = hotkey_warning_var.get();
  return warning.empty() ? std::string("ZolvaLogViewer") : "ZolvaLogViewer\n" + warning;
}

void App::_unregister_global_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  for (const int id : {HOTKEY_ID_OVERLAY, HOTKEY_ID_METER, HOTKEY_ID_RESET})
    contained([&] { desktop->unregister_hotkey(id); });
  global_hotkeys_registered = false;
}

std::string App::_hotkey_status_text() const {
  return "ホットキー: オーバーレイ " + overlay_hotkey_cfg.label + " / 計測 " + meter_hotkey_cfg.label +
         " / リセット " + reset_hotkey_cfg.label;
}

void App::_toggle_overlay_hotkey() {
  overlay_var.set(!overlay_var.get());
  _toggle_overlay();
}

void App::_toggle_meter_hotkey() { _toggle_meter(); }

namespace {
void run_hotkey_actions(App& app, const std::vector<HotkeyAction>& acts) {
  for (const HotkeyAction a : acts) {
    contained([&] {
      switch (a) {
        case HotkeyAction::overlay:
          app._toggle_overlay_hotkey();
          break;
        case HotkeyAction::meter:
          app._toggle_meter_hotkey();
          break;
        case HotkeyAction::reset:
          app._reset_meter();
          break;
      }
    });
  }
}
}  // namespace

void App::_poll_global_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  const std::vector<int> ids = desktop->drain_hotkeys();
  // Unregistered, or only partly registered: the messages that did arrive
  // are dropped, so none of them acts late after a later registration; the
  // key-state poll serves all three meanwhile.
  if (ids.empty() || !global_hotkeys_registered) return;
  run_hotkey_actions(*this, _hotkey_edges.on_messages(
                                ids, HotkeyTriple{overlay_hotkey_cfg, meter_hotkey_cfg, reset_hotkey_cfg}));
}

void App::_poll_fallback_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  std::optional<KeyStates> keys;
  contained([&] {
    keys = desktop->key_states({overlay_hotkey_cfg.vk, meter_hotkey_cfg.vk, reset_hotkey_cfg.vk});
  });
  if (!keys) return;
  run_hotkey_actions(*this, _hotkey_edges.on_poll(
                                *keys, HotkeyTriple{overlay_hotkey_cfg, meter_hotkey_cfg, reset_hotkey_cfg}));
}

void App::_tick_hotkeys() {
  // When it fails, the key-state half waits for the next tick.
  if (!contained([&] { _poll_global_hotkeys(); })) return;
  contained([&] { _poll_fallback_hotkeys(); });
}

// ---- Tray (built with the tray icon)

// ---- Notification sound

const std::optional<std::string>& App::_load_notify_wav() {
  if (_notify_wav_raw) return _notify_wav_raw;
  const bool read = contained([&] {
    std::error_code ec;
    const std::filesystem::path path = get_notify_wav_path();
    if (std::filesystem::is_regular_file(path, ec)) _notify_wav_raw = read_file_bytes(path);
  });
  if (!read) _notify_wav_raw.reset();
  return _notify_wav_raw;
}

void App::_play_tab_sound(const std::string& color) {
  const auto it = settings.tab_sound_enabled.find(color);
  if (it == settings.tab_sound_enabled.end() || !it->second) return;
  _play_notify_sound();
}

void App::_play_notify_sound() {
  if (!desktop || !desktop->sound_available()) return;
  if (_tick_dispatching && _tick_sound_started) return;
  const std::optional<std::string>& wav = _load_notify_wav();
  if (!wav || wav->empty()) return;
  // Raised here, before the worker exists, so a second line of the same
  // tick finds it up.
  if (_notify_sound_busy->exchange(true)) return;
  _tick_sound_started = _tick_dispatching;
  start_notify_sound(desktop, _notify_sound_busy, *wav, settings.sound_volume);
}

// ---- Always-on-top and overlay

bool App::_set_window_click_through(QWidget* win, bool enable, double alpha) {
  bool done = false;
  contained([&] { done = set_window_click_through(desktop.get(), win, enable, alpha); });
  return done;
}

bool App::_set_click_through(bool enable) {
  return _set_window_click_through(root, enable, enable ? alpha_var.get() : 1.0);
}

void App::_sync_meter_window_visuals() { _sync_sub_window_visuals(sub_window_of(&App::meter_win)); }

void App::_sync_tasks_window_visuals() { _sync_sub_window_visuals(sub_window_of(&App::tasks_win)); }

void App::_sync_tasks_overlay_visuals() { _sync_sub_window_visuals(sub_window_of(&App::tasks_overlay_win)); }

void App::_sync_abandon_window_visuals() { _sync_sub_window_visuals(sub_window_of(&App::abandon_win)); }

void App::_apply_topmost() {
  topmost_enabled = topmost_var.get();
  contained([&] { set_window_topmost(root, topmost_enabled); });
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
  for (const SubWindow& row : sub_windows())
    if (row.overlay) contained([&] { _sync_sub_window_visuals(row); });
  _refresh_tray_menu();
  _persist_config(
      Json{{std::string(cfgkey::OVERLAY), want}, {std::string(cfgkey::OVERLAY_ALPHA), alpha_var.get()}});
}

}  // namespace zolva
