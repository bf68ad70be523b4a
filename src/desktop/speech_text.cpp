#include "desktop/speech_text.h"

#include <cstddef>

#include "core/unicode.h"

namespace zolva {

bool needs_japanese_voice(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_code_point(utf8, i);
    if ((cp >= 0x3041 && cp <= 0x30FF) ||  // hiragana, katakana
        (cp >= 0x31F0 && cp <= 0x31FF) ||  // small katakana
        (cp >= 0x3400 && cp <= 0x4DBF) ||  // kanji, extension A
        (cp >= 0x4E00 && cp <= 0x9FFF) ||  // kanji
        (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility kanji
        (cp >= 0xFF66 && cp <= 0xFF9F) ||  // half-width katakana
        (cp >= 0x20000 && cp <= 0x3134F))  // kanji, later extensions
      return true;
  }
  return false;
}

}  // namespace zolva
