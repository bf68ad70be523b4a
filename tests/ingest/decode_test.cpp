/*
 * Feeds raw bytes to decode_bytes and compares the UTF-8 text it returns, covering valid UTF-8,
 * code page 932 and input that neither accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "ingest/entry.h"

namespace zolva {
namespace {

struct DecodeCase {
  const char* what;
  std::string raw;
  std::string text;
};

TEST(DecodeBytes, TriesUtf8ThenCodePage932ThenReplacement) {
  // To reach a later stage, a row must fail the earlier ones. The control bytes follow 82 A0,
  // which is not UTF-8, because alone they would pass as ASCII. A leading 85 makes both encodings
  // fail, so replacement rules apply: F0 9F 98 is a valid start cut short and gives one mark,
  // while 80 cannot follow E0, so those two bytes give one each. The literal is split before "A"
  // because the hex escape would otherwise take it in as a digit.
  const DecodeCase cases[] = {
      {"ascii", "<font color=\"white\">", "<font color=\"white\">"},
      {"utf-8", "\xE3\x81\x82\xE3\x81\x84", "あい"},
      {"byte-order mark at the start is dropped", "\xEF\xBB\xBF\xE3\x81\x82", "あ"},
      {"byte-order mark elsewhere stays", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"shift_jis text", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "こんにちは"},
      {"NEC special character, code page 932 only", "\x87\x40", "①"},
      {"IBM extension", "\xFA\x40", "ⅰ"},
      // Code page 932 and plain Shift_JIS map these differently; 932 comes first.
      {"wave dash", "\x81\x60", "～"},
      {"reverse solidus", "\x81\x5F", "＼"},
      {"parallel", "\x81\x61", "∥"},
      {"half-width katakana", "\xB1\xDD", "ｱﾝ"},
      // The IBM-943 table swaps these controls; Windows does not.
      {"controls keep their code", "\x82\xA0\x7F\x1A\x1C", "あ\x7F\x1A\x1C"},
      {"single bytes only Windows maps", "\x82\xA0\x80\xA0\xFD\xFE\xFF",
       "あ\xC2\x80\xEF\xA3\xB0\xEF\xA3\xB1\xEF\xA3\xB2\xEF\xA3\xB3"},
      {"lead byte cut off at the end", "abc\x81", "abc\xEF\xBF\xBD"},
      {"no encoding accepts it", "\x85@", "\xEF\xBF\xBD@"},
      {"mark kept when replacing", "\xEF\xBB\xBF\x81", "\xEF\xBB\xBF\xEF\xBF\xBD"},
      {"each maximal bad subsequence is one replacement",
       "\x85\xF0\x9F\x98"
       "A",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "A"},
      {"bad second byte replaces bytes one by one", "\x85\xE0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogates are not UTF-8", "\x85\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_bytes(c.raw), c.text) << c.what;
}

}  // namespace
}  // namespace zolva
