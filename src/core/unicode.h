#pragma once
// Code-point level helpers over UTF-8 text. All text in the core is UTF-8 in
// std::string; these define the character classes the log formats rely on.
#include <cstddef>
#include <string>
#include <string_view>

namespace zolva {

// Decodes the code point at s[i] and advances i past it. Malformed bytes give
// U+FFFD and advance by one byte, so a loop always terminates.
char32_t next_code_point(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of cp (surrogates and values past U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t cp);

// White space as the chat formats mean it ("\s" and trimming): U+0009-U+000D,
// U+001C-U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool is_space(char32_t cp);

// Value 0-9 of any Unicode decimal digit (general category Nd, full-width
// included), or -1.
int digit_value(char32_t cp);

// Removes is_space() characters at both ends.
std::string_view trim(std::string_view s);

// Removes every is_space() character.
std::string remove_spaces(std::string_view s);

// Index of the first character at or after pos that is not is_space().
// Inline: the line scanner and the recognizers call it on every line.
inline std::size_t skip_spaces(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      if (!((b >= 0x09 && b <= 0x0D) || (b >= 0x1C && b <= 0x20))) break;  // is_space() on ASCII
      ++pos;
      continue;
    }
    // Every non-ASCII space starts with C2, E1, E2 or E3; kana and kanji
    // leave here without being decoded, and so do kana and punctuation of
    // E3, whose one space is U+3000 (E3 80 80).
    if (b != 0xC2 && (b < 0xE1 || b > 0xE3)) break;
    if (b == 0xE3) {
      if (pos + 2 >= s.size() || static_cast<unsigned char>(s[pos + 1]) != 0x80 ||
          static_cast<unsigned char>(s[pos + 2]) != 0x80)
        break;
      pos += 3;
      continue;
    }
    std::size_t next = pos;
    if (!is_space(next_code_point(s, next))) break;
    pos = next;
  }
  return pos;
}

// Full Unicode lower-casing (root locale).
std::string to_lower(std::string_view s);

// out = to_lower(s), in out's own storage when s is ASCII.
void assign_lower(std::string& out, std::string_view s);

// Unicode Normalization Form KC.
std::string nfkc(std::string_view s);

// True when s is well-formed UTF-8 (no surrogates, no overlongs).
bool is_valid_utf8(std::string_view s);

}  // namespace zolva
