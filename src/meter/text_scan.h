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
  if (n >= 2 && hay.size() - from >= n) {
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto head = static_cast<unsigned char>(needle[0]);
    const auto tail = static_cast<unsigned char>(needle[n - 1]);
    const std::size_t end = hay.size() - n + 1;  // one past the last possible start
#if defined(__GNUC__)
    if (end - from >= 16) {
      using Bytes = unsigned char __attribute__((vector_size(16)));
      const Bytes heads = Bytes{} + head;
      const Bytes tails = Bytes{} + tail;
      // Bit k: position i + k holds the first and the last byte.
      const auto hits_at = [&](std::size_t i) -> std::uint32_t {
        Bytes a, b;
        std::memcpy(&a, h + i, 16);
        std::memcpy(&b, h + i + n - 1, 16);
        const Bytes hit = reinterpret_cast<Bytes>((a == heads) & (b == tails));
#if defined(__SSE2__)
        return static_cast<std::uint32_t>(
            __builtin_ia32_pmovmskb128(reinterpret_cast<__attribute__((vector_size(16))) char>(hit)));
#else
        std::uint32_t bits = 0;
        for (int k = 0; k < 16; ++k) bits |= std::uint32_t{hit[k] & 1u} << k;
        return bits;
#endif
      };
      const auto first_match = [&](std::size_t i, std::uint32_t bits) -> std::size_t {
        for (; bits != 0; bits &= bits - 1) {
          const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
          if (std::memcmp(h + at + 1, needle.data() + 1, n - 2) == 0) return at;
        }
        return npos;
      };
      std::size_t i = from;
      for (; i + 16 <= end; i += 16)
        if (const std::uint32_t bits = hits_at(i))
          if (const std::size_t at = first_match(i, bits); at != npos) return at;
      if (i == end) return npos;
      // The last starts as one block that overlaps the one before, whose
      // starts held no match.
      const std::size_t last = end - 16;
      return first_match(last, hits_at(last) & (~std::uint32_t{0} << (i - last)));
    }
#endif
    for (std::size_t i = from; i < end; ++i)
      if (h[i] == head && h[i + n - 1] == tail && std::memcmp(h + i + 1, needle.data() + 1, n - 2) == 0)
        return i;
    return npos;
  }
  return hay.find(needle, from);
}

inline bool contains(std::string_view hay, std::string_view needle) { return find(hay, needle) != npos; }

// The first byte alone settles nearly every miss without a call.
inline bool at(std::string_view text, std::size_t pos, std::string_view lit) {
  if (pos > text.size() || text.size() - pos < lit.size()) return false;
  return lit.empty() ||
         (text[pos] == lit[0] && std::memcmp(text.data() + pos + 1, lit.data() + 1, lit.size() - 1) == 0);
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
