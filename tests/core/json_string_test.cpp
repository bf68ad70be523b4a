// The direct JSON string writers against the JSON library's own dump, which
// the program's files and the command-line tool have always used: any byte
// that comes out differently is a changed file or a broken reader downstream.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_file.h"
#include "core/unicode.h"

namespace zolva {
namespace {

std::string library_dump(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// put_valid_json_chars() between quotes, into room filled with marks so a
// write past what it claims to have written shows only as a wrong end.
std::string put_direct(const std::string& text) {
  std::string room(6 * text.size() + 16, '#');
  const char* end = put_valid_json_chars(room.data(), text);
  return "\"" + room.substr(0, static_cast<std::size_t>(end - room.data())) + "\"";
}

std::string direct(const std::string& text) {
  std::string out = "prefix";
  append_json_string(out, text);
  EXPECT_EQ(out.rfind("prefix", 0), 0u);
  return out.substr(6);
}

TEST(JsonString, SameBytesAsTheLibrary) {
  const std::string cases[] = {
      "",
      "plain ascii",
      "quote \" backslash \\ slash /",
      std::string("\x00\x01\x07\x08\x09\x0a\x0b\x0c\x0d\x1b\x1f\x20\x7f", 13),
      "日本語とかな、ｶﾀｶﾅ　全角空白",
      "emoji \xF0\x9F\x98\x80 replacement \xEF\xBF\xBD nbsp \xC2\xA0",
      "bad \xC3\x28 lone \x80 cut \xE3\x81",  // invalid sequences
      "surrogate \xED\xA0\x80 overlong \xC0\xAF \xE0\x80\xAF",
      "past the range \xF4\x90\x80\x80 \xF5\x80\x80\x80",
      "\xFF\xFE",
      "ends in a lead byte \xE3",
  };
  for (const std::string& text : cases) EXPECT_EQ(direct(text), library_dump(text)) << text;
}

TEST(JsonString, SameBytesOnRandomInput) {
  // Bytes drawn mostly from the interesting ranges: controls, ASCII,
  // continuation bytes and every kind of lead byte.
  std::mt19937 rng(20240614);
  const unsigned char pool[] = {0x00, 0x09, 0x0a, 0x1f, '"',  '\\', 'a',  0x7f, 0x80, 0xbf, 0xc2, 0xdf,
                                0xe0, 0xe3, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 0x81, 0xa0, 0x9f};
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 12, '\0');
    for (char& c : text) c = static_cast<char>(rng() % 3 ? pool[rng() % sizeof pool] : rng() % 256);
    ASSERT_EQ(direct(text), library_dump(text)) << round;
  }
}

// The escaping looks at eight bytes at a time: each character that needs an
// escape, at every offset of a word and next to the bytes that look closest
// to it (0x20, 0x21, 0x5B, 0x5D, 0x7F and high bytes whose low bits match).
TEST(JsonString, EscapesAtEveryOffsetOfAWord) {
  const char specials[] = {'"', '\\', '\0', '\x01', '\b', '\t', '\n', '\f', '\r', '\x1f'};
  const std::string backgrounds[] = {
      "abcdefghijklmnopqrstuvwx", "  !!]][[\x7f\x7f  !!]][[\x7f\x7f  !!]][[",
      "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F",
      "two blocks of sixteen and some: 0123456789"};
  for (const std::string& background : backgrounds) {
    for (std::size_t len = 0; len <= background.size(); ++len) {
      const std::string plain = background.substr(0, len);
      if (!is_valid_utf8(plain)) continue;  // a kana cut in two
      std::string out;
      append_valid_json_string(out, plain);
      ASSERT_EQ(out, library_dump(plain)) << len;
      ASSERT_EQ(put_direct(plain), out) << len;
      for (std::size_t at = 0; at < len; ++at) {
        for (const char special : specials) {
          std::string text = plain;
          text.insert(at, 1, special);
          text += special;  // a second one at the end
          if (!is_valid_utf8(text)) continue;
          out = "x";
          append_valid_json_string(out, text);
          ASSERT_EQ(out, "x" + library_dump(text)) << len << " " << at << " " << int(special);
          ASSERT_EQ(put_direct(text), library_dump(text)) << len << " " << at << " " << int(special);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zolva
