#pragma once
// Small forward scanners over UTF-8 text shared by the recognizers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/unicode.h"

namespace zolva::scan {

inline constexpr std::size_t npos = std::string_view::npos;

// Byte search for a literal. Japanese text repeats the same few lead bytes, so
// a first-byte scan stops everywhere; the literal's first and last bytes
// together, sixteen positions at a time, rarely do. glibc's memmem costs more
// to set up than a chat line takes to scan.
inline std::size_t find(std::string_view hay, std::string_view needle, std::size_t from = 0) {
  if (from > hay.size()) return npos;
  const std::size_t n = needle.size();
#if defined(__GNUC__)
  if (n >= 2 && hay.size() - from >= n) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto head = static_cast<unsigned char>(needle[0]);
    const auto tail = static_cast<unsigned char>(needle[n - 1]);
    const Bytes heads = Bytes{} + head;
    const Bytes tails = Bytes{} + tail;
    const std::size_t end = hay.size() - n + 1;  // one past the last possible start
    std::size_t i = from;
    for (; i + 16 <= end; i += 16) {
      Bytes a, b;
      std::memcpy(&a, h + i, 16);
      std::memcpy(&b, h + i + n - 1, 16);
      const auto hit = (a == heads) & (b == tails);
      std::uint64_t half[2];
      std::memcpy(half, &hit, 16);
      for (int k = 0; k < 2; ++k)
        for (std::uint64_t bits = half[k]; bits != 0;) {
          const int low = std::countr_zero(bits);  // a hit is a whole 0xFF byte
          const std::size_t at = i + 8 * static_cast<std::size_t>(k) + static_cast<std::size_t>(low / 8);
          if (std::memcmp(h + at + 1, needle.data() + 1, n - 2) == 0) return at;
          bits &= ~(std::uint64_t{0xFF} << low);
        }
    }
    for (; i < end; ++i)
      if (h[i] == head && h[i + n - 1] == tail && std::memcmp(h + i + 1, needle.data() + 1, n - 2) == 0)
        return i;
    return npos;
  }
#endif
  return hay.find(needle, from);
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
