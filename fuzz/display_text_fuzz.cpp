// Chat text as a display shows it: whatever the bytes, the result is valid
// UTF-8 holding no character that breaks a row or turns it around, it is
// bounded, and text that needs no change is shown as it is.
#include <string>

#include "core/display_text.h"
#include "core/unicode.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  // A small limit too, so that cuts land inside characters and marks.
  for (const std::size_t limit : {DISPLAY_TEXT_MAX_BYTES, std::size_t{7}}) {
    const std::string shown = display_text(text, limit);
    FUZZ_CHECK(is_valid_utf8(shown));
    const bool needs = needs_display_change(text, limit);
    FUZZ_CHECK(needs || shown == text);
    // (A text that is itself a cut text may be cut to itself.)
    FUZZ_CHECK(!needs || shown != text || text.size() > limit);
    FUZZ_CHECK(shown.size() <= limit + 64);
    for (std::size_t i = 0; i < shown.size();) {
      const char32_t cp = next_code_point(shown, i);
      FUZZ_CHECK(cp == '\t' || cp >= 0x20);
      FUZZ_CHECK(cp < 0x7F || cp > 0x9F);
      FUZZ_CHECK(cp != 0x2028 && cp != 0x2029 && cp != 0x202E && cp != 0x2067 && cp != 0x200F);
    }
  }
  return 0;
}
