/*
 * Joins the application's desktop operations to the platform backend, the tray icon, the speaker
 * and the sound worker, and reports outcomes through the host's status values. The stored hotkey
 * specs feed registration, both polls and the status texts, so set_hotkeys() belongs before
 * register_hotkeys(). Hotkey messages and key states go through one shared edge tracker, which
 * yields the actions handed back to the host. Sounds pass through one busy flag shared with the
 * worker, and begin_tick() and end_tick() bracket the lines that may start only one.
 */
#include "desktop/gui/desktop_panel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <system_error>

#include "core/gui/contained.h"
#include "core/json_read.h"
#include "desktop/gui/overlay_hint.h"
#include "desktop/gui/window_visuals.h"
#include "desktop/hotkey_settings.h"
#include "desktop/notify_sound.h"

namespace zolva {

namespace {
constexpr const char* kTrayName = "ZolvaLogViewer";
}

DesktopPanel::DesktopPanel(DesktopPanelHost host) : host_(std::move(host)) {}

// ---- Global hotkeys

void DesktopPanel::set_hotkeys(const HotkeyTriple& specs) {
  // Only the stored specs change here. The desktop keeps the combinations it was given until
  // register_hotkeys() runs again, while the key-state poll uses the new ones from its next call.
  overlay_hotkey_cfg = specs[0];
  meter_hotkey_cfg = specs[1];
  reset_hotkey_cfg = specs[2];
  // An empty line means that the tray icon is up or start_tray() has not run yet, so it stays
  // empty; only a line already on show is rewritten.
  if (!hotkey_line_var.get().empty()) hotkey_line_var.set(hotkey_status_text());
}

void DesktopPanel::install_native_filter() {
  // Without an application object nothing is stored, so a later call can still install the filter.
  // Qt does not take ownership of it; the member keeps it alive.
  if (desktop && !_native_hotkey_filter && QCoreApplication::instance()) {
    _native_hotkey_filter = std::make_shared<NativeHotkeyFilter>(desktop, host_.session_end);
    QCoreApplication::instance()->installNativeEventFilter(_native_hotkey_filter.get());
  }
}

void DesktopPanel::register_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  const std::array<std::pair<int, const HotkeySpec*>, 3> combos{{{HOTKEY_ID_OVERLAY, &overlay_hotkey_cfg},
                                                                 {HOTKEY_ID_METER, &meter_hotkey_cfg},
                                                                 {HOTKEY_ID_RESET, &reset_hotkey_cfg}}};
  // Starts all false, so a registration that throws counts as failed. Each runs in its own
  // contained(), so the others are still tried: a failing meter key gives {true, false, true}, and
  // the flag below becomes false.
  std::array<bool, 3> ok{};
  for (std::size_t i = 0; i < combos.size(); ++i) {
    contained([&] {
      ok[i] = desktop->register_hotkey(combos[i].first, combos[i].second->mods, combos[i].second->vk);
    });
  }
  const bool all = ok[0] && ok[1] && ok[2];
  global_hotkeys_registered = all;
  host_.status_var.set(all ? hotkey_status_text() : "ホットキー登録に失敗");
  // Later messages replace the status line; this stays until a registration succeeds.
  contained([&] { host_.hotkey_warning_var.set(hotkey_failure_text(hotkeys(), ok)); });
  // Comes after the warning is set, because the tooltip text is built from it.
  if (tray_icon) contained([&] { tray_icon->set_tooltip(tray_tooltip()); });
}

void DesktopPanel::unregister_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  // The ids are released whatever the flag says: after a partial registration it is false although
  // some of them are held.
  for (const int id : {HOTKEY_ID_OVERLAY, HOTKEY_ID_METER, HOTKEY_ID_RESET})
    contained([&] { desktop->unregister_hotkey(id); });
  global_hotkeys_registered = false;
}

std::string DesktopPanel::hotkey_status_text() const {
  return "ホットキー: オーバーレイ " + overlay_hotkey_cfg.label + " / 計測 " + meter_hotkey_cfg.label +
         " / リセット " + reset_hotkey_cfg.label;
}

void DesktopPanel::run_hotkey_actions(const std::vector<HotkeyAction>& actions) {
  for (const HotkeyAction action : actions) contained([&] { host_.run_hotkey(action); });
}

void DesktopPanel::poll_global_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  const std::vector<int> ids = desktop->drain_hotkeys();
  // Unregistered, or only partly registered: the messages that did arrive
  // are dropped, so none of them acts late after a later registration; the
  // key-state poll serves all three meanwhile.
  if (ids.empty() || !global_hotkeys_registered) return;
  run_hotkey_actions(_hotkey_edges.on_messages(ids, hotkeys()));
}

void DesktopPanel::poll_fallback_hotkeys() {
  if (!desktop || !desktop->hotkeys_available()) return;
  std::optional<KeyStates> keys;
  contained([&] {
    keys = desktop->key_states({overlay_hotkey_cfg.vk, meter_hotkey_cfg.vk, reset_hotkey_cfg.vk});
  });
  // Unreadable states are not taken as released keys: the edge tracker is left as it was, and a
  // held combination does not act again afterwards.
  if (!keys) return;
  run_hotkey_actions(_hotkey_edges.on_poll(*keys, hotkeys()));
}

void DesktopPanel::tick_hotkeys() {
  // When it fails, the key-state half waits for the next tick.
  if (!contained([&] { poll_global_hotkeys(); })) return;
  contained([&] { poll_fallback_hotkeys(); });
}

// ---- Tray

QImage DesktopPanel::create_tray_image() const { return zolva::create_tray_image(host_.icon_png()); }

std::string DesktopPanel::tray_tooltip() const {
  const std::string& warning = host_.hotkey_warning_var.get();
  return warning.empty() ? std::string(kTrayName) : kTrayName + std::string("\n") + warning;
}

void DesktopPanel::start_tray() {
  // A plain return inside the lambda still counts as success, so no notification area or a refused
  // icon leaves `started` true with tray_icon unset. Only a failure gives false.
  const bool started = contained([&] {
    if (!TrayIcon::available()) return;
    TrayModel model{kTrayName, create_tray_image(), host_.tray_menu_entries,
                    [this] { show_left_click_menu(); }};
    auto* icon = new TrayIcon(std::move(model), host_.owner);
    if (!icon->show()) {
      delete icon;
      return;
    }
    // Stored before the tooltip is set, so that a failure there leaves the cleanup below an icon
    // to delete.
    tray_icon = icon;
    icon->set_tooltip(tray_tooltip());
  });
  if (!started) {
    delete tray_icon.data();
    tray_icon = nullptr;
  }
  if (tray_icon) {
    hotkey_line_var.set("");
    host_.status_var.set("通知領域アイコン右クリックで操作可能");
  } else {
    hotkey_line_var.set(hotkey_status_text());
    host_.status_var.set(hotkey_status_text());
  }
}

void DesktopPanel::stop_tray() {
  if (!tray_icon) return;
  // "終了" in its own menu may be what is running: the menu goes later.
  contained([&] {
    tray_icon->hide();
    tray_icon->deleteLater();
  });
  // Cleared by hand: the QPointer would turn null only once the deferred deletion runs, and until
  // then refreshes would reach the hidden icon.
  tray_icon = nullptr;
}

void DesktopPanel::refresh_tray_menu() {
  if (tray_icon) contained([&] { tray_icon->refresh(); });
}

void DesktopPanel::show_left_click_menu() {
  contained([&] {
    // A menu that closed has deleted itself and left this pointer null; one still open is removed
    // before its successor is built.
    delete popup_menu.data();
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    fill_menu(*menu, host_.popup_menu_entries());
    popup_menu = menu;
    menu->popup(QCursor::pos());
  });
}

// ---- Notification sound

const std::optional<std::string>& DesktopPanel::load_notify_wav() {
  // The first successful read is kept for good. A missing file leaves the value empty, so the next
  // call looks for it again.
  if (_notify_wav_raw) return _notify_wav_raw;
  const bool read = contained([&] {
    std::error_code ec;
    const std::filesystem::path path = host_.notify_wav();
    if (std::filesystem::is_regular_file(path, ec)) _notify_wav_raw = read_file_bytes(path);
  });
  if (!read) _notify_wav_raw.reset();
  return _notify_wav_raw;
}

void DesktopPanel::play_notify_sound() {
  if (!desktop || !desktop->sound_available()) return;
  play_wav_image(load_notify_wav());
}

const std::optional<std::string>& DesktopPanel::load_player_wav(const std::filesystem::path& path) {
  // The same path with bytes in hand is answered without looking at the disk; after a failed read
  // the bytes are absent, so the file is tried again.
  if (_player_wav_path == path && _player_wav_raw) return _player_wav_raw;
  // Path and bytes change before the read, so a failure cannot leave the previous file's sound
  // under the new path.
  _player_wav_path = path;
  _player_wav_raw.reset();
  contained([&] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before anything is loaded: 16777216 bytes still pass, one more does not,
    // and an empty file counts as unreadable.
    if (!ec && size > 0 && size <= MAX_PLAYER_WAV_BYTES) _player_wav_raw = read_file_bytes(path);
  });
  return _player_wav_raw;
}

void DesktopPanel::play_sound_file(const std::filesystem::path& wav) {
  if (!desktop || !desktop->sound_available()) return;
  if (wav.empty()) return play_notify_sound();
  const std::optional<std::string>& image = load_player_wav(wav);
  // A file that is gone or too big still sounds: the chime.
  if (!image || image->empty()) return play_notify_sound();
  play_wav_image(image);
}

// Its callers have found a desktop that sounds.
void DesktopPanel::play_wav_image(const std::optional<std::string>& wav) {
  if (_tick_dispatching && _tick_sound_started) return;
  // Must precede the exchange below: returning after the flag is raised would leave it up with no
  // worker to lower it.
  if (!wav || wav->empty()) return;
  // Raised here, before the worker exists, so a second line of the same
  // tick finds it up.
  if (_notify_sound_busy->exchange(true)) return;
  // Set only once the busy flag was won, so a line turned away by an earlier sound does not use up
  // the tick's one sound. Outside a tick it stays false.
  _tick_sound_started = _tick_dispatching;
  start_notify_sound(desktop, _notify_sound_busy, *wav, host_.volume());
}

bool DesktopPanel::speak(const std::string& text, std::function<void()> unheard) {
  bool spoken = false;
  contained([&] {
    // A speaker that could not be made is asked for again at the next call. Without one, `unheard`
    // is dropped uncalled and the false result is all the caller gets.
    if (!speaker) speaker = create_speaker();
    // Each backend's speak asks for its voice first.
    spoken = speaker && speaker->speak(text, std::move(unheard));
  });
  return spoken;
}

// ---- Click-through

bool DesktopPanel::set_window_click_through(QWidget* win, bool enable, double alpha) {
  bool done = false;
  contained([&] { done = zolva::set_window_click_through(desktop.get(), win, enable, alpha); });
  return done;
}

void DesktopPanel::show_overlay_hint(QWidget* window) {
  if (!window) return;
  // The hint is a child of its window, so another window needs a new one. If the old window was
  // destroyed, the hint went with it and the pointer is already null.
  if (overlay_hint && overlay_hint->parentWidget() != window) delete overlay_hint.data();
  if (!overlay_hint) overlay_hint = new OverlayHint(window);
  overlay_hint->show_text(QString::fromStdString(overlay_hotkey_cfg.label + " でオーバーレイ解除"));
}

void DesktopPanel::hide_overlay_hint() {
  if (overlay_hint) overlay_hint->hide();
}

}  // namespace zolva
