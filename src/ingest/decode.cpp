// Line decoding: UTF-8, then code page 932, then Shift_JIS, then UTF-8 with
// replacement characters.
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/unicode.h"
#include "core/utf8_check.h"
#include "ingest/cp932_decode.h"
#include "ingest/entry.h"

namespace zolva {
namespace {

// Length of the well-formed UTF-8 character at s[i], or 0 when it is not one;
// `prefix` receives the length of its maximal well-formed prefix (at least 1).
std::size_t utf8_sequence(const unsigned char* s, std::size_t n, std::size_t i, std::size_t& prefix) {
  const unsigned char b0 = s[i];
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    prefix = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= n) break;
    const unsigned char b = s[i + k];
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
  }
  prefix = k;
  return k == need + 1 ? k : 0;
}

// Each maximal ill-formed subsequence becomes one U+FFFD, as Python's
// bytes.decode("utf-8", "replace") and the Unicode standard's practice do.
std::string utf8_with_replacements(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::string out;
  out.reserve(n + n / 2);
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char>(s[i++]));
      continue;
    }
    std::size_t prefix = 0;
    const std::size_t len = utf8_sequence(s, n, i, prefix);
    if (len) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += prefix;
    }
  }
  return out;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr open_strict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// Converts a whole byte run; false when any sequence is invalid or unmapped.
bool convert_run(UConverter* conv, std::string_view bytes, std::u16string& buffer, std::string& out) {
  if (bytes.empty()) return true;
  if (!conv) return false;
  ucnv_reset(conv);
  buffer.resize(bytes.size() * 2 + 4);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t units = ucnv_toUChars(conv, buffer.data(), static_cast<int32_t>(buffer.size()), bytes.data(),
                                      static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return false;
  int32_t i = 0;
  while (i < units) {
    UChar32 cp;
    U16_NEXT(buffer.data(), i, units, cp);
    append_utf8(out, static_cast<char32_t>(cp));
  }
  return true;
}

struct Converters {
  // ICU opens "Shift_JIS" and "windows-932" as the same IBM-943 table with
  // Microsoft's mappings (ibm-943_P15A-2003); "ibm-943_P130-1999" is the older
  // table with JIS X 0201 Roman in the single bytes (0x5C yen sign,
  // 0x7E overline) and JIS X 0208 symbols (0x815F reverse solidus, 0x8160 wave
  // dash, 0x8161 double vertical line) instead of their full-width forms.
  ConverterPtr cp932 = open_strict("ibm-943_P15A-2003");
  ConverterPtr shift_jis = open_strict("ibm-943_P130-1999");
  std::u16string buffer;
};

Converters& converters() {
  thread_local Converters c;
  return c;
}

constexpr bool is_cp932_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Code page 932 as Windows defines it. The IBM-943 table that ICU carries
// differs in single bytes only: it swaps the controls 0x1A, 0x1C and 0x7F
// (IBM's convention) and has no mapping for 0x80, 0xA0 and 0xFD-0xFF, which
// Windows maps to U+0080 and the private-use U+F8F0-U+F8F3. Those single bytes
// are handled here; everything between them goes to ICU.
bool decode_cp932_icu(std::string_view raw, Converters& conv, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t n = raw.size();
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (is_cp932_lead(b)) {
      i += 2;  // a lead byte at the very end stays in the run and fails there
      continue;
    }
    char32_t special = 0;
    switch (b) {
      case 0x1A:
      case 0x1C:
      case 0x7F:
      case 0x80:
        special = b;
        break;
      case 0xA0:
        special = 0xF8F0;
        break;
      case 0xFD:
        special = 0xF8F1;
        break;
      case 0xFE:
        special = 0xF8F2;
        break;
      case 0xFF:
        special = 0xF8F3;
        break;
      default:
        ++i;
        continue;
    }
    if (!convert_run(conv.cp932.get(), raw.substr(run, i - run), conv.buffer, out)) return false;
    append_utf8(out, special);
    run = ++i;
  }
  return convert_run(conv.cp932.get(), raw.substr(run, std::min(i, n) - run), conv.buffer, out);
}

constexpr std::uint32_t kNoMapping = 0xFFFFFFFF;
#include "ingest/cp932_table.inc"

// Lead byte -> its index among the 60 lead bytes, for kCp932Pairs.
constexpr std::array<std::uint8_t, 256> kLeadIndex = [] {
  std::array<std::uint8_t, 256> index{};
  int next = 0;
  for (int b = 0; b < 256; ++b)
    if (is_cp932_lead(static_cast<unsigned char>(b))) index[b] = static_cast<std::uint8_t>(next++);
  return index;
}();

// UTF-8 of a code point below U+10000 that is no surrogate; returns the end.
inline char* put_bmp(char* p, std::uint32_t cp) {
  if (cp < 0x80) {
    *p++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *p++ = static_cast<char>(0xC0 | (cp >> 6));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *p++ = static_cast<char>(0xE0 | (cp >> 12));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return p;
}

}  // namespace

bool decode_cp932(std::string_view raw, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t n = raw.size();
  const std::size_t start = out.size();
  // No byte becomes more than three: one pass into room made beforehand.
  out.resize(start + 3 * n);
  char* p = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80 && b != 0x1A && b != 0x1C && b != 0x7F) {
      *p++ = static_cast<char>(b);
      ++i;
    } else if (is_cp932_lead(b)) {
      if (i + 1 >= n) return false;  // a pair cut off at the line's end
      const std::uint16_t cp = kCp932Pairs[kLeadIndex[b] * 256 + s[i + 1]];
      if (cp == 0) return false;
      p = put_bmp(p, cp);
      i += 2;
    } else {
      const std::uint32_t cp = kCp932Single[b];
      if (cp == kNoMapping) return false;
      p = put_bmp(p, cp);
      ++i;
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return true;
}

bool decode_cp932_by_icu(std::string_view raw, std::string& out) {
  return decode_cp932_icu(raw, converters(), out);
}

std::optional<Entry> parse_log_line(std::string_view raw) {
  const std::string_view body = without_bom(raw);
  if (utf8_is_well_formed(body)) return parse_entry_line(body);
  return parse_entry_line(decode_bytes(raw));
}

bool parse_log_line(std::string_view raw, Entry& entry, EntryFields fields) {
  const std::string_view body = without_bom(raw);
  if (utf8_is_well_formed(body)) return parse_entry_line(body, entry, fields);
  return parse_entry_line(decode_bytes(raw), entry, fields);
}

std::string decode_bytes(std::string_view raw) {
  const std::string_view body = without_bom(raw);
  if (utf8_is_well_formed(body)) return std::string(body);

  std::string out;
  if (decode_cp932(raw, out)) return out;
  out.clear();
  Converters& conv = converters();
  if (convert_run(conv.shift_jis.get(), raw, conv.buffer, out)) return out;
  return utf8_with_replacements(raw);
}

}  // namespace zolva
