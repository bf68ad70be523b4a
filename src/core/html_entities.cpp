#include "core/html_entities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/unicode.h"

namespace zolva {
namespace {

// Views, so every length is known when the program is built.
struct NamedReference {
  std::string_view name;
  std::string_view text;
};

#include "core/html_entities_table.inc"

// Open addressing over the table's indices: a reference (and each prefix a
// legacy name is tried at) costs a hash and about one comparison.
class NameIndex {
 public:
  NameIndex() {
    slots_.fill(kEmpty);
    for (std::uint16_t i = 0; i < std::size(kNamedReferences); ++i) {
      std::size_t slot = hash(kNamedReferences[i].name) & kMask;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
      slots_[slot] = i;
    }
  }

  const std::string_view* find(std::string_view name) const {
    for (std::size_t slot = hash(name) & kMask; slots_[slot] != kEmpty; slot = (slot + 1) & kMask) {
      const NamedReference& ref = kNamedReferences[slots_[slot]];
      if (ref.name.size() == name.size() && std::memcmp(ref.name.data(), name.data(), name.size()) == 0)
        return &ref.text;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 8192;  // a quarter full
  static constexpr std::size_t kMask = kSlots - 1;
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  static_assert(std::size(kNamedReferences) < kSlots / 2);

  static std::size_t hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
  }

  std::array<std::uint16_t, kSlots> slots_;
};

const std::string_view* lookup_name(std::string_view name) {
  static const NameIndex index;
  return index.find(name);
}

// Windows-1252 meanings of the C1 range, which HTML5 gives numeric references there.
constexpr char16_t kC1Replacements[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_numeric(std::string& out, std::uint32_t cp) {
  if (cp == 0) {
    append_utf8(out, 0xFFFD);
  } else if (cp >= 0x80 && cp <= 0x9F) {
    append_utf8(out, kC1Replacements[cp - 0x80]);
  } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    append_utf8(out, 0xFFFD);
  } else {
    // Other controls and noncharacters are parse errors in HTML5 but still
    // yield their code point.
    append_utf8(out, cp);
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A numeric reference at text[i] == '#'. Returns the index after it, or i when
// the digits are missing (the "&" then stays as written).
std::size_t decode_numeric(std::string_view text, std::size_t i, std::string& out) {
  const std::size_t n = text.size();
  std::size_t j = i + 1;
  int base = 10;
  if (j < n && text[j] >= '0' && text[j] <= '9') {
    base = 10;
  } else if (j + 1 < n && (text[j] == 'x' || text[j] == 'X') && hex_value(text[j + 1]) >= 0) {
    base = 16;
    ++j;
  } else {
    return i;
  }
  // Saturates above U+10FFFF, which maps to U+FFFD whatever the true value.
  constexpr std::uint32_t kCap = 0x110000;
  std::uint32_t value = 0;
  while (j < n) {
    const int d = base == 10 ? (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1) : hex_value(text[j]);
    if (d < 0) break;
    value = std::min<std::uint32_t>(kCap, value * base + d);
    ++j;
  }
  if (j < n && text[j] == ';') ++j;
  append_numeric(out, value);
  return j;
}

bool ends_name_run(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '<' || c == '&' || c == '#' || c == ';';
}

// A named reference whose name starts at text[i] (just after "&"). Returns the
// index after what was consumed, or i when nothing follows the "&".
std::size_t decode_named(std::string_view text, std::size_t i, std::string& out) {
  constexpr int kMaxRun = 32;  // code points, as the reference decoder bounds the name
  const std::size_t n = text.size();
  std::size_t j = i;
  int count = 0;
  std::size_t ascii_prefix = 0;  // leading ASCII code points of the run
  bool all_ascii = true;
  while (j < n && count < kMaxRun && !ends_name_run(text[j])) {
    const unsigned char b = static_cast<unsigned char>(text[j]);
    if (b < 0x80) {
      ++j;
      if (all_ascii) ++ascii_prefix;
    } else {
      all_ascii = false;
      next_code_point(text, j);
    }
    ++count;
  }
  if (count == 0) return i;
  if (j < n && text[j] == ';') {
    ++j;
    ++count;
    if (all_ascii) ++ascii_prefix;
  }
  const std::string_view whole = text.substr(i, j - i);
  if (all_ascii && static_cast<int>(whole.size()) <= kLongestEntityName) {
    if (const std::string_view* replacement = lookup_name(whole)) {
      out += *replacement;
      return j;
    }
  }
  // Longest name that is a proper prefix (of at least two characters): only the
  // names accepted without ";" can match here.
  const int longest = std::min<int>({count - 1, kLongestLegacyEntityName, static_cast<int>(ascii_prefix)});
  for (int len = longest; len >= 2; --len) {
    if (const std::string_view* replacement = lookup_name(whole.substr(0, len))) {
      out += *replacement;
      out.append(whole.substr(len));
      return j;
    }
  }
  out.push_back('&');
  out.append(whole);
  return j;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
  std::string out;
  decode_html_entities(text, out);
  return out;
}

void decode_html_entities(std::string_view text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const void* hit = std::memchr(text.data() + i, '&', n - i);
    const std::size_t amp = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : n;
    if (i == 0) out.reserve(n + 16);
    out.append(text.substr(i, amp - i));
    if (amp == n) break;
    const std::size_t start = amp + 1;
    std::size_t next = start;
    if (start < n && text[start] == '#') {
      next = decode_numeric(text, start, out);
    } else {
      next = decode_named(text, start, out);
    }
    if (next == start) out.push_back('&');
    i = next;
  }
}

}  // namespace zolva
