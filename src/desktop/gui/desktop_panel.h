#pragma once
// The desktop integration's side: the platform's desktop, the global
// hotkeys (registered, with the key-state poll beside them), the tray icon
// with its left-click menu, the notification sound and click-through. The
// application forwards its desktop operations here; what a hotkey or a menu
// entry does stays the application's.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gui/bound_value.h"
#include "core/gui/status_lines.h"
#include "desktop/desktop_platform.h"
#include "desktop/gui/tray.h"
#include "desktop/hotkey.h"
#include "desktop/hotkey_edges.h"
#include "desktop/speaker.h"

class QMenu;
class QWidget;

namespace zolva {

class NativeHotkeyFilter;
class OverlayHint;

struct DesktopPanelHost {
  QObject* owner;  // the tray icon's parent
  StatusLines& status_var;
  BoundValue<std::string>& hotkey_warning_var;  // beside the action row while a registration fails
  std::function<void(HotkeyAction)> run_hotkey;
  std::function<MenuEntries()> tray_menu_entries;   // the right-click menu
  std::function<MenuEntries()> popup_menu_entries;  // the left-click menu
  std::function<double()> volume;
  // Looked for at each use: the resource folder may appear later.
  std::function<std::filesystem::path()> icon_png;
  std::function<std::filesystem::path()> notify_wav;
  // The desktop session is about to end, or ends now (the program must have
  // closed when this returns).
  std::function<void(SessionEnd)> session_end;
};

class DesktopPanel {
 public:
  explicit DesktopPanel(DesktopPanelHost host);
  DesktopPanel(const DesktopPanel&) = delete;
  DesktopPanel& operator=(const DesktopPanel&) = delete;

  // ---- Global hotkeys
  void set_hotkeys(const HotkeyTriple& specs);
  // Hands the toolkit's native events to the platform, once.
  void install_native_filter();
  HotkeyTriple hotkeys() const { return {overlay_hotkey_cfg, meter_hotkey_cfg, reset_hotkey_cfg}; }
  // Registers all three; the status line and the warning say how it went.
  void register_hotkeys();
  void unregister_hotkeys();
  std::string hotkey_status_text() const;
  // Where there is no notification area the main window shows the hotkeys
  // on a line of their own, which later outcomes never replace; empty while
  // the tray icon is up.
  BoundValue<std::string> hotkey_line_var{""};
  // Each poll: the registered messages, then the key states.
  void tick_hotkeys();
  void poll_global_hotkeys();
  void poll_fallback_hotkeys();

  // ---- Tray
  // The status line says whether the icon could be put up.
  void start_tray();
  void stop_tray();
  void refresh_tray_menu();
  std::string tray_tooltip() const;
  void show_left_click_menu();
  QImage create_tray_image() const;

  // ---- Notification sound
  // A tick's line dispatch: one sound at most until end_tick().
  void begin_tick() { _tick_dispatching = true, _tick_sound_started = false; }
  void end_tick() { _tick_dispatching = false; }
  // The one-at-a-time sound path shared by the colour switches and the alert words.
  void play_notify_sound();
  const std::optional<std::string>& load_notify_wav();
  // A WAV file of the player's at the set volume, through the same path; the
  // chime when `wav` is empty or cannot be read. The last file read is kept.
  void play_sound_file(const std::filesystem::path& wav);
  static constexpr std::uintmax_t MAX_PLAYER_WAV_BYTES = 16 * 1024 * 1024;

  // ---- Speech
  // Starts saying `text` with the system's voice; false where there is none.
  // `unheard` is called later when the voice fails after it started.
  bool speak(const std::string& text, std::function<void()> unheard);
  // Made on first use; tests install a fake through set_speaker_factory.
  std::shared_ptr<Speaker> speaker;

  // ---- Click-through
  bool set_window_click_through(QWidget* win, bool enable, double alpha);
  // For a few seconds over `window`: the key that leaves overlay mode.
  void show_overlay_hint(QWidget* window);
  void hide_overlay_hint();
  QPointer<OverlayHint> overlay_hint;

  HotkeySpec overlay_hotkey_cfg, meter_hotkey_cfg, reset_hotkey_cfg;
  bool global_hotkeys_registered = false;
  // The platform's desktop: click-through, hotkeys, key states, sound. Tests
  // install a fake through set_desktop_platform_factory before construction.
  std::shared_ptr<DesktopPlatform> desktop = create_desktop_platform();
  QPointer<TrayIcon> tray_icon;  // absent where there is no notification area
  QPointer<QMenu> popup_menu;    // while the left-click menu is up
  std::optional<std::string> _notify_wav_raw;
  std::filesystem::path _player_wav_path;
  std::optional<std::string> _player_wav_raw;
  // Raised on the GUI thread, lowered by the sound worker, which may outlive us.
  std::shared_ptr<std::atomic<bool>> _notify_sound_busy = std::make_shared<std::atomic<bool>>(false);

 private:
  void run_hotkey_actions(const std::vector<HotkeyAction>& actions);
  void play_wav_image(const std::optional<std::string>& wav);
  const std::optional<std::string>& load_player_wav(const std::filesystem::path& path);

  DesktopPanelHost host_;
  HotkeyEdges _hotkey_edges;  // combo_o_down, combo_s_down, combo_r_down
  // One sound per tick even when a short or failed playback has already
  // lowered the busy flag before the tick's next line asks.
  bool _tick_dispatching = false;
  bool _tick_sound_started = false;
  std::shared_ptr<NativeHotkeyFilter> _native_hotkey_filter;  // leaves the application as it goes
};

}  // namespace zolva
