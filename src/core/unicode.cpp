/*
 * Decodes, classifies and rewrites UTF-8 text one code point at a time. The trimming and
 * space-removing functions step through their input with the decoder and test each result against
 * the white-space class, so malformed bytes count as ordinary characters there. Lower-casing
 * handles ASCII itself and hands other text to ICU, as normalization does throughout, by way of
 * UTF-16.
 */
#include "core/unicode.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>

#include "core/utf8_check.h"

namespace zolva {

// The caller must keep i below s.size(), as s[i] is read unchecked. The lead byte gives the
// length, its payload bits and the least value that length may hold: E3 81 82 starts as 3, then
// 0xC1, then 0x3042.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is passed over, so the byte that broke the sequence is decoded afresh
      // as a possible lead.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below its min of 0x800, and
  // F4 90 80 80 to 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool is_space(char32_t cp) {
  if (cp <= 0x20) return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20);
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

int digit_value(char32_t cp) {
  if (cp >= '0' && cp <= '9') return static_cast<int>(cp - '0');
  if (cp < 0x80) return -1;
  // The category test turns away digit-like characters such as superscript two (U+00B2), which is
  // not Nd.
  if (u_charType(static_cast<UChar32>(cp)) != U_DECIMAL_DIGIT_NUMBER) return -1;
  return u_charDigitValue(static_cast<UChar32>(cp));
}

std::string_view trim(std::string_view s) {
  std::size_t begin = 0;
  std::size_t i = 0;
  // Walk forward to the first non-space.
  while (i < s.size()) {
    // Decoding moves the index, so a copy is used and i stays at the start of the first non-space.
    std::size_t j = i;
    if (!is_space(next_code_point(s, j))) break;
    i = j;
  }
  begin = i;
  // Remember the end of the last non-space seen.
  std::size_t end = begin;
  while (i < s.size()) {
    // i is already past the character here, so end covers all its bytes. For " a b " begin is 1
    // and end stops at 4; all-space text leaves both at s.size(), giving an empty view.
    if (!is_space(next_code_point(s, i))) end = i;
  }
  return s.substr(begin, end - begin);
}

std::string remove_spaces(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    // Copies the source bytes, so malformed ones stay as they were.
    if (!is_space(next_code_point(s, i))) out.append(s.substr(start, i - start));
  }
  return out;
}

std::string to_lower(std::string_view s) {
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

void assign_lower(std::string& out, std::string_view s) {
  out.assign(s);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Starts over from s, since ICU's lower-casing can depend on neighbouring letters, as with
      // the Greek final sigma.
      out = to_lower(s);
      return;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string nfkc(std::string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* norm = icu::Normalizer2::getNFKCInstance(status);
  // An ICU failure gives the text back unnormalized, with no sign to the caller.
  if (U_FAILURE(status)) return std::string(s);
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  icu::UnicodeString n = norm->normalize(u, status);
  if (U_FAILURE(status)) return std::string(s);
  std::string out;
  n.toUTF8String(out);
  return out;
}

bool is_valid_utf8(std::string_view s) { return utf8_is_well_formed(s); }

}  // namespace zolva
