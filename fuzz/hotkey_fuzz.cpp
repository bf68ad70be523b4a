// Hotkey texts as the player writes them in the settings or the file.
#include <stdexcept>
#include <string>

#include "desktop/hotkey.h"
#include "fuzz_support.h"

using namespace zolva;

namespace {

void check_spec(const HotkeySpec& spec) {
  FUZZ_CHECK(spec.mods != 0 && spec.vk != 0);
  const int mods = (spec.need_ctrl ? MOD_CONTROL_BIT : 0) | (spec.need_alt ? MOD_ALT_BIT : 0) |
                   (spec.need_shift ? MOD_SHIFT_BIT : 0);
  FUZZ_CHECK(spec.mods == mods);
  // The label shown in the settings reads back as the same combination.
  FUZZ_CHECK(parse_hotkey(spec.label, "Ctrl+Alt+S") == spec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const HotkeySpec spec = parse_hotkey(text, "Ctrl+Alt+O");
  check_spec(spec);
  // The same text as the default: it either parses itself or is refused loudly.
  try {
    const HotkeySpec own = parse_hotkey(text, text);
    check_spec(own);
    FUZZ_CHECK(own == spec || spec == parse_hotkey("", "Ctrl+Alt+O"));
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(spec == parse_hotkey("", "Ctrl+Alt+O"));
  }
  return 0;
}
