#include "desktop/platform/win32/win32_desktop.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// needs windows.h first
#include <mmsystem.h>

#include "desktop/overlay_alpha.h"
#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {
constexpr UINT SWP_STYLE_ONLY = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED;  // 0x0027
static_assert(SWP_STYLE_ONLY == 0x0027);
}  // namespace

Win32Desktop::Win32Desktop(PlayFn play) : play_(play ? play : &Win32Desktop::play_sound_memory) {}

bool Win32Desktop::accepts_toolkit_platform(std::string_view name) const { return name == "windows"; }

bool Win32Desktop::set_click_through(NativeWindowId id, bool enable, double alpha) {
  HWND hwnd = reinterpret_cast<HWND>(id);
  if (!hwnd) return false;
  if (HWND top = GetAncestor(hwnd, GA_ROOT)) hwnd = top;
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  // A window that the toolkit draws with per-pixel alpha (a translucent
  // background: UpdateLayeredWindow) has no layered attributes to read, and
  // setting them would make its every later update fail: it stays blank. Only
  // its input changes.
  BYTE unused_alpha = 0;
  DWORD unused_flags = 0;
  if ((style & WS_EX_LAYERED) && !GetLayeredWindowAttributes(hwnd, nullptr, &unused_alpha, &unused_flags)) {
    style = enable ? (style | WS_EX_TRANSPARENT) : (style & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT));
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_STYLE_ONLY);
    return true;
  }
  if (enable) {
    style |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
    SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(opacity_byte(alpha)), LWA_ALPHA);
  } else {
    // Stays layered: dropping the style would redraw the window black on
    // some systems before the toolkit repaints it. The toolkit drops it
    // itself when its opacity returns to 1, so it is set again here.
    style = (style | WS_EX_LAYERED) & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
    SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_STYLE_ONLY);
  return true;
}

std::optional<NativeWindowState> Win32Desktop::window_state(NativeWindowId id) {
  HWND hwnd = reinterpret_cast<HWND>(id);
  if (!hwnd || !IsWindow(hwnd)) return std::nullopt;
  if (HWND top = GetAncestor(hwnd, GA_ROOT)) hwnd = top;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  NativeWindowState state;
  // Both styles are needed, as set_click_through sets them: after it is switched off the window is
  // still layered but no longer transparent.
  state.click_through = (style & WS_EX_TRANSPARENT) != 0 && (style & WS_EX_LAYERED) != 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  if ((style & WS_EX_LAYERED) && GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags) &&
      (flags & LWA_ALPHA))
    state.layered_alpha = alpha;
  return state;
}

// The MOD_*_BIT values equal the Windows modifier flags, so the mask passes unconverted: Ctrl+Alt
// is 3. The null window ties the hotkey to the calling thread.
bool Win32Desktop::register_hotkey(int id, int mods, int vk) {
  // No auto-repeat: a held combination posts one message.
  return RegisterHotKey(nullptr, id, static_cast<UINT>(mods) | MOD_NOREPEAT, static_cast<UINT>(vk)) != 0;
}

void Win32Desktop::unregister_hotkey(int id) { UnregisterHotKey(nullptr, id); }

std::vector<int> Win32Desktop::drain_hotkeys() {
  // Ids the toolkit's loop already took left the queue earlier, so they go before those still
  // waiting in it.
  std::vector<int> ids(taken_.begin(), taken_.end());
  taken_.clear();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
    if (msg.message == WM_HOTKEY) ids.push_back(static_cast<int>(msg.wParam));
  }
  return ids;
}

bool Win32Desktop::take_native_event(std::string_view type, void* message) {
  if (type != "windows_generic_MSG" && type != "windows_dispatcher_MSG") return false;
  const MSG* msg = static_cast<const MSG*>(message);
  // Hotkeys registered without a window arrive with a null hwnd; a message addressed to a window
  // is left to the toolkit.
  if (!msg || msg->message != WM_HOTKEY || msg->hwnd != nullptr) return false;
  taken_.push_back(static_cast<int>(msg->wParam));
  // True stops the toolkit from handling the message; the id comes out at the next drain.
  return true;
}

SessionEnd Win32Desktop::session_end(std::string_view type, void* message) {
  if (type != "windows_generic_MSG" && type != "windows_dispatcher_MSG") return SessionEnd::none;
  const MSG* msg = static_cast<const MSG*>(message);
  if (!msg) return SessionEnd::none;
  // At this stage the end of the session can still be refused, so it is reported as asked, not as
  // ending.
  if (msg->message == WM_QUERYENDSESSION) return SessionEnd::asked;
  // wParam FALSE: the end was called off.
  if (msg->message == WM_ENDSESSION && msg->wParam) return SessionEnd::ending;
  return SessionEnd::none;
}

std::optional<KeyStates> Win32Desktop::key_states(const std::array<int, 3>& vks) {
  // The high bit says that the key is down now. The low bit, a press since an earlier call, is
  // ignored.
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  KeyStates k;
  k.ctrl = down(VK_CONTROL);
  k.alt = down(VK_MENU);
  k.shift = down(VK_SHIFT);
  for (int i = 0; i < 3; ++i) k.key[i] = down(vks[i]);
  return k;
}

// With SND_MEMORY the first argument is read as the WAV image instead of a name, hence the cast.
// Without SND_ASYNC the call returns after the sound, so image stays valid throughout.
bool Win32Desktop::play_sound_memory(const std::string& image) {
  // SND_NODEFAULT: an image the system cannot play stays silent rather
  // than sounding the system's default beep.
  return PlaySoundW(reinterpret_cast<LPCWSTR>(image.data()), nullptr, SND_MEMORY | SND_NODEFAULT) != FALSE;
}

bool Win32Desktop::play_wav(const std::string& image) { return play_(image); }

std::shared_ptr<DesktopPlatform> make_native_desktop_platform() { return std::make_shared<Win32Desktop>(); }

}  // namespace zolva
