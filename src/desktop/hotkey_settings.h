#pragma once
// The three hotkey texts of the settings dialog read together: what each
// becomes, which ones could not be read and fell back to their default, and
// which combination two actions would share.
#include <array>
#include <string>
#include <string_view>

#include "desktop/hotkey.h"

namespace zolva {

inline constexpr std::string_view DEFAULT_OVERLAY_HOTKEY = "Ctrl+Alt+O";
inline constexpr std::string_view DEFAULT_METER_HOTKEY = "Ctrl+Alt+S";
inline constexpr std::string_view DEFAULT_RESET_HOTKEY = "Ctrl+Alt+R";

struct HotkeyField {
  std::string_view caption;  // as the dialog names the action
  std::string_view default_text;
};

// Overlay, meter start/stop, meter reset: the dialog's order.
extern const std::array<HotkeyField, 3> HOTKEY_FIELDS;

struct HotkeySettings {
  std::array<HotkeySpec, 3> specs;
  // Names each text that fell back, with what it became; "" when all were read.
  std::string fallback_text;
  // Names the actions that would share one combination; "" when none do.
  std::string duplicate_text;
};

// Blank texts take their default without a word: that is how a field is
// cleared.
HotkeySettings read_hotkey_settings(const std::array<std::string, 3>& texts);

// The failed registrations named for the main window: "" when none failed.
std::string hotkey_failure_text(const std::array<HotkeySpec, 3>& specs,
                                const std::array<bool, 3>& registered);

}  // namespace zolva
