#pragma once
// Small forward scanners over UTF-8 text shared by the recognizers.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/unicode.h"

namespace zolva::scan {

inline constexpr std::size_t npos = std::string_view::npos;

// Byte search for a literal. Japanese text repeats the same few lead bytes, so
// a first-byte scan stops everywhere; glibc's memmem does not.
inline std::size_t find(std::string_view hay, std::string_view needle, std::size_t from = 0) {
  if (from > hay.size()) return npos;
#if defined(__GLIBC__)
  const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : npos;
#else
  return hay.find(needle, from);
#endif
}

inline bool contains(std::string_view hay, std::string_view needle) { return find(hay, needle) != npos; }

inline bool at(std::string_view text, std::size_t pos, std::string_view lit) {
  return pos <= text.size() && text.substr(pos).starts_with(lit);
}

inline bool is_ascii_number_char(char c) { return (c >= '0' && c <= '9') || c == ','; }

// End of the run of "[0-9,]" starting at pos.
inline std::size_t skip_ascii_number(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_ascii_number_char(text[pos])) ++pos;
  return pos;
}

// End of the run of white space ("\s") starting at pos.
using zolva::skip_spaces;

// End of the run of decimal digits of any script ("\d") starting at pos.
inline std::size_t skip_digits(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (b < '0' || b > '9') break;
      ++pos;
      continue;
    }
    std::size_t next = pos;
    if (digit_value(next_code_point(text, next)) < 0) break;
    pos = next;
  }
  return pos;
}

}  // namespace zolva::scan
