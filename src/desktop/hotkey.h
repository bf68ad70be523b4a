#pragma once
// Global hotkey combinations as the player writes them ("Ctrl+Alt+O").
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

inline constexpr int MOD_ALT_BIT = 1;
inline constexpr int MOD_CONTROL_BIT = 2;
inline constexpr int MOD_SHIFT_BIT = 4;

inline constexpr int HOTKEY_ID_OVERLAY = 40961;
inline constexpr int HOTKEY_ID_METER = 40962;
inline constexpr int HOTKEY_ID_RESET = 40963;

struct HotkeySpec {
  int mods = 0;  // MOD_*_BIT mask
  int vk = 0;    // Windows virtual-key code of the main key
  std::string label;
  bool need_ctrl = false;
  bool need_alt = false;
  bool need_shift = false;

  bool operator==(const HotkeySpec&) const = default;
};

// The combination the text names; absent when it names no modifier, no key
// or a second key.
std::optional<HotkeySpec> read_hotkey(std::string_view text);

// Parses value (or default_text when value is empty or blank). Text that
// names no modifier, no key or a second key gives the parse of default_text;
// an invalid default throws std::invalid_argument.
HotkeySpec parse_hotkey(std::string_view value, std::string_view default_text);

}  // namespace zolva
