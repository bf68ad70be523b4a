// The Win32 desktop backend against a real user32 and winmm: built with
// MinGW-w64 and run under Wine by run_win32_check.sh.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/command_args.h"
#include "desktop/hotkey_edges.h"
#include "desktop/platform/win32/win32_desktop.h"
#include "desktop/wav_volume.h"

using namespace zolva;

namespace {

int failures = 0;
// A failed condition is counted and printed but does not stop the run, so later lines must not
// rely on an earlier CHECK having held. The do/while makes the macro a single statement, usable in
// an if or a loop without braces.
#define CHECK(cond)                                         \
  do {                                                      \
    if (!(cond)) {                                          \
      std::printf("FAILED line %d: %s\n", __LINE__, #cond); \
      ++failures;                                           \
    }                                                       \
  } while (0)

std::string g_played;
int g_play_calls = 0;
bool g_play_result = false;
// Stands between Win32Desktop and the real playback: it keeps the image and the result, then
// passes the result on, so check_sound can compare what was sent and what came back.
bool record_and_play(const std::string& image) {
  ++g_play_calls;
  g_played = image;
  g_play_result = Win32Desktop::play_sound_memory(image);
  return g_play_result;
}

// Handles window messages until the queue is empty or a WM_HOTKEY is next. That one stays queued,
// because removing it here would hide it from the hotkey code.
void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message != WM_HOTKEY) {
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

// Turns click-through on and off for a real framed window and reads the styles and opacity back
// from the system instead of relying on the return value alone.
void check_click_through(Win32Desktop& d) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZolvaCheck";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, L"ZolvaCheck", L"check", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                             nullptr, wc.hInstance, nullptr);
  CHECK(top != nullptr);
  ShowWindow(top, SW_SHOW);
  // The toolkit hands over its own window, which may be a child of the frame.
  HWND child = CreateWindowExW(0, L"ZolvaCheck", L"inner", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top,
                               nullptr, wc.hInstance, nullptr);
  pump();
  RECT before{};
  GetWindowRect(top, &before);

  // The child is passed in, yet the styles are expected on its top-level window and not on the
  // child.
  CHECK(d.set_click_through(reinterpret_cast<NativeWindowId>(child), true, 0.82));
  LONG_PTR ex = GetWindowLongPtrW(top, GWL_EXSTYLE);
  CHECK((ex & WS_EX_LAYERED) != 0);
  CHECK((ex & WS_EX_TRANSPARENT) != 0);
  CHECK((GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0);
  BYTE alpha = 0;
  DWORD flags = 0;
  COLORREF colour = 0;
  CHECK(GetLayeredWindowAttributes(top, &colour, &alpha, &flags));
  // 0.82 of 255 is 209.1, which becomes 209.
  CHECK(alpha == 209);
  CHECK((flags & LWA_ALPHA) != 0);
  std::printf("enabled: exstyle 0x%llx alpha %d\n", static_cast<unsigned long long>(ex), alpha);

  CHECK(d.set_click_through(reinterpret_cast<NativeWindowId>(top), false, 1.0));
  ex = GetWindowLongPtrW(top, GWL_EXSTYLE);
  // Switching off removes only the transparent style; the window stays layered, now at full
  // opacity, 255.
  CHECK((ex & WS_EX_LAYERED) != 0);
  CHECK((ex & WS_EX_TRANSPARENT) == 0);
  CHECK(GetLayeredWindowAttributes(top, &colour, &alpha, &flags));
  CHECK(alpha == 255);
  RECT after{};
  GetWindowRect(top, &after);
  // Changing the styles must neither move nor resize the window.
  CHECK(EqualRect(&before, &after));
  std::printf("disabled: exstyle 0x%llx alpha %d\n", static_cast<unsigned long long>(ex), alpha);

  CHECK(!d.set_click_through(0, true, 0.5));
  DestroyWindow(top);
}

int g_clicks_beneath = 0, g_clicks_overlay = 0;
// Each window keeps a pointer to its own counter in its user data. The pointer is followed only
// for a button press, since messages sent during creation arrive before make has stored it.
LRESULT CALLBACK count_clicks(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void click_at(int x, int y) {
  SetCursorPos(x, y);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // Press and release go in one call, so no other input can fall between them.
  SendInput(2, in, sizeof(INPUT));
}

// A click on an overlaid window lands in the window beneath it.
void check_click_passes_through(Win32Desktop& d) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = count_clicks;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"ZolvaClicks";
  RegisterClassW(&wc);
  // Both windows get the same rectangle, x 200 to 500 and y 200 to 400, so a click at 350, 300
  // hits the centre of each and only stacking and styles decide who receives it.
  const auto make = [&](const wchar_t* title, int* counter, DWORD ex) {
    HWND w = CreateWindowExW(ex, L"ZolvaClicks", title, WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                             nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counter));
    return w;
  };
  HWND beneath = make(L"beneath", &g_clicks_beneath, 0);
  HWND overlay = make(L"overlay", &g_clicks_overlay, WS_EX_TOPMOST);
  CHECK(beneath && overlay);
  // Injected input arrives with a delay and this thread must handle its own windows' messages, so
  // it pumps 20 times, 25 ms apart, about half a second.
  const auto settle = [] {
    for (int i = 0; i < 20; ++i) {
      pump();
      Sleep(25);
    }
  };
  settle();
  // Without click-through the overlay takes the click: the check can tell.
  click_at(350, 300);
  settle();
  CHECK(g_clicks_overlay == 1);
  CHECK(g_clicks_beneath == 0);
  CHECK(d.set_click_through(reinterpret_cast<NativeWindowId>(overlay), true, 0.82));
  settle();
  click_at(350, 300);
  settle();
  std::printf("clicks: overlay %d, beneath %d\n", g_clicks_overlay, g_clicks_beneath);
  // The counters are never reset: the overlay keeps the 1 from the first click, and the second
  // shows up only beneath.
  CHECK(g_clicks_overlay == 1);
  CHECK(g_clicks_beneath == 1);
  DestroyWindow(overlay);
  DestroyWindow(beneath);
}

// Builds the spec by hand, without the parser; for the letters used here the key code equals the
// upper-case character.
HotkeySpec ctrl_alt(int vk) {
  HotkeySpec s;
  s.mods = MOD_CONTROL_BIT | MOD_ALT_BIT;
  s.vk = vk;
  s.need_ctrl = s.need_alt = true;
  return s;
}

void check_hotkeys(Win32Desktop& d) {
  const HotkeyTriple specs{ctrl_alt('O'), ctrl_alt('S'), ctrl_alt('R')};
  const int ids[3] = {HOTKEY_ID_OVERLAY, HOTKEY_ID_METER, HOTKEY_ID_RESET};
  for (int i = 0; i < 3; ++i) CHECK(d.register_hotkey(ids[i], specs[i].mods, specs[i].vk));
  // A combination already registered cannot be registered again.
  CHECK(!d.register_hotkey(0xA00F, specs[0].mods, specs[0].vk));

  // One press of Ctrl+Alt+O, then 2 s of hotkey ticks with it held.
  HotkeyEdges edges;
  std::vector<int> drained;
  std::string acts;
  // One tick feeds the queued messages to edges first and the polled key state second, so a press
  // seen by both must still act once. Actions are noted as letters, value 0 as "o", 1 as "m" and 2
  // as "r".
  auto tick = [&] {
    const std::vector<int> ids_now = d.drain_hotkeys();
    drained.insert(drained.end(), ids_now.begin(), ids_now.end());
    for (auto a : edges.on_messages(ids_now, specs)) acts += "omr"[static_cast<int>(a)];
    const auto k = d.key_states({specs[0].vk, specs[1].vk, specs[2].vk});
    CHECK(k.has_value());
    if (k)
      for (auto a : edges.on_poll(*k, specs)) acts += "omr"[static_cast<int>(a)];
  };
  key(VK_CONTROL, false);
  key(VK_MENU, false);
  key('O', false);
  // 57 ticks of 35 ms make 1995 ms, and every third one injects another key-down, 19 in all.
  for (int i = 0; i < 57; ++i) {
    Sleep(35);
    // The keyboard repeats a held key: each repeat is another key-down.
    if (i % 3 == 2) key('O', false);
    tick();
  }
  key('O', true);
  key(VK_MENU, true);
  key(VK_CONTROL, true);
  // A few more ticks let the release be polled and would expose a late message or a second action.
  for (int i = 0; i < 5; ++i) {
    Sleep(35);
    tick();
  }
  std::printf("drained:");
  for (int id : drained) std::printf(" %d", id);
  std::printf("; acted: %s\n", acts.c_str());
  // Despite the 19 repeats, exactly one message and one action may come out of the whole hold.
  CHECK(drained == std::vector<int>{HOTKEY_ID_OVERLAY});
  CHECK(acts == "o");

  for (int id : ids) d.unregister_hotkey(id);
  // Released: another program (here: we) may take the combination now.
  CHECK(d.register_hotkey(0xA00F, specs[0].mods, specs[0].vk));
  d.unregister_hotkey(0xA00F);
}

// Low byte first, as WAV samples are stored: 8000 is 0x1F40 and gives 40 1F, -8000 gives C0 E0.
std::string le16(int v) {
  return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

void check_sound() {
  Win32Desktop d(&record_and_play);
  std::string frames;
  // A square wave with a period of 40 samples: 200 Hz at 8000 samples a second, and 800 samples
  // last 0.1 s.
  for (int n = 0; n < 800; ++n) frames += le16((n % 40 < 20) ? 8000 : -8000);
  const std::string wav = build_wav_pcm(1, 2, 8000, frames);
  // The script compares what reached the sound device with its own scaling.
  if (std::FILE* f = std::fopen("chime_source.wav", "wb")) {
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
  }
  const std::string scaled = scale_wav_volume(wav, 0.5);
  const bool ok = d.play_wav(scaled);
  CHECK(g_play_calls == 1);
  CHECK(g_played == scaled);
  // play_wav must report what the playback function returned, and that result must itself be
  // success.
  CHECK(ok == g_play_result);
  CHECK(ok);
  std::printf("PlaySound with the scaled image (%zu bytes): %s\n", scaled.size(), ok ? "played" : "failed");
}

}  // namespace

// The script passes a non-ASCII folder; it must arrive as UTF-8.
void check_arguments(int argc, char** argv) {
  const std::vector<std::string> args = utf8_command_args(argc, argv);
  CHECK(args.size() == 3);
  // The size is tested again because a failed CHECK does not return, and indexing a shorter list
  // would be invalid.
  CHECK(args.size() == 3 && args[1] == "--dir" && args[2] == "C:\\ゲーム\\ログ");
  if (args.size() == 3) std::printf("argument: %s\n", args[2].c_str());
}

int main(int argc, char** argv) {
  check_arguments(argc, argv);
  Win32Desktop d;
  check_click_through(d);
  check_click_passes_through(d);
  check_hotkeys(d);
  check_sound();
  // The success text has no placeholder, so printf ignores the extra argument. The exit code tells
  // the calling script whether anything failed.
  std::printf(failures ? "win32 desktop check: %d FAILED\n" : "win32 desktop check: all passed\n", failures);
  return failures ? 1 : 0;
}
