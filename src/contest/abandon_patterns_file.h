#pragma once
// The user-edited file of contest map keywords, and the text form both the
// keywords and the chat messages are compared in.
#include <filesystem>
#include <string>
#include <string_view>

namespace zolva {

inline constexpr const char* ABANDON_PATTERNS_FILE = "abandon_patterns.json";

// NFKC, then every chat white-space character removed; case is kept, so
// matching stays case-sensitive.
std::string normalize_match_text(std::string_view text);
// The same form, in `buffer` or (for text left as it is) text itself: a
// plain chat line (below) only loses its spaces, without the normalizer.
std::string_view match_text_of(std::string_view text, std::string& buffer);

// Characters NFKC leaves as they are whatever stands around them: none
// decomposes, none combines with a neighbour.
inline bool stable_under_nfkc(char32_t cp) {
  return (cp >= 0x3001 && cp <= 0x3003) ||  // 、。〃
         (cp >= 0x3008 && cp <= 0x3011) ||  // 〈〉《》「」『』【】
         (cp >= 0x3041 && cp <= 0x3096) ||  // hiragana
         (cp >= 0x30A1 && cp <= 0x30FC) ||  // katakana, ・ and ー
         (cp >= 0x4E00 && cp <= 0x9FFF);    // CJK ideographs
}

// Hands on_char(form, bytes) each character of a plain chat line: its
// character in the matching form and its bytes as written. A plain line
// holds printable ASCII, stable_under_nfkc() characters, full-width ASCII
// (which NFKC turns into ASCII, with nothing around it to combine with) and
// ideographic spaces (to ' ') only: the usual line. False, early, for any
// other text.
template <class OnChar>
bool for_each_plain_char(std::string_view text, OnChar&& on_char) {
  const auto* u = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = u[i];
    if (b < 0x80) {
      if (b < 0x20 || b > 0x7E) return false;
      on_char(char32_t{b}, text.substr(i, 1));
      ++i;
      continue;
    }
    // Every such character is three bytes long, led by E3 to E9 or EF.
    if (b < 0xE3 || (b > 0xE9 && b != 0xEF) || i + 2 >= n || (u[i + 1] & 0xC0) != 0x80 ||
        (u[i + 2] & 0xC0) != 0x80)
      return false;
    const char32_t cp = (char32_t{b} & 0x0F) << 12 | (char32_t{u[i + 1]} & 0x3F) << 6 | (u[i + 2] & 0x3F);
    char32_t form = cp;
    if (cp >= 0xFF01 && cp <= 0xFF5E) {
      form = cp - 0xFEE0;
    } else if (cp == 0x3000) {
      form = U' ';
    } else if (!stable_under_nfkc(cp)) {
      return false;
    }
    on_char(form, text.substr(i, 3));
    i += 3;
  }
  return true;
}

// "abandon_patterns.json" in the program folder.
std::filesystem::path get_abandon_patterns_path();

// The bytes of the template written when the file is missing.
std::string abandon_patterns_template_text();

// Writes the template when no file (of any kind) has that name. A failed
// write is swallowed: the load that follows then fails like any unreadable
// file. Returns true when a file of that name exists afterwards.
bool ensure_abandon_patterns_file(const std::filesystem::path& path);
bool ensure_abandon_patterns_file();

}  // namespace zolva
