/*
 * Pins the Unicode helpers to fixed inputs and results: the space set, decimal digits, trimming,
 * normalisation, lower case and UTF-8 validity. The tests share no state.
 */
#include "core/unicode.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

TEST(Unicode, SpaceSetIsExactlyTheChatSet) {
  for (char32_t cp : {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029,
                      0x202F, 0x205F, 0x3000})
    EXPECT_TRUE(is_space(cp)) << std::hex << static_cast<unsigned>(cp);
  // Near misses: zero-width space, BOM, next-line neighbours.
  for (char32_t cp : {0x08, 0x0E, 0x1B, 0x21, 0x200B, 0xFEFF, 0x180E, 0x2060})
    EXPECT_FALSE(is_space(cp)) << std::hex << static_cast<unsigned>(cp);
}

TEST(Unicode, DigitsOfAnyScriptReadByValue) {
  EXPECT_EQ(digit_value(U'7'), 7);
  EXPECT_EQ(digit_value(U'\uFF13'), 3);   // full-width 3
  EXPECT_EQ(digit_value(U'\u0669'), 9);   // Arabic-Indic 9
  EXPECT_EQ(digit_value(U'\u2463'), -1);  // circled 4 is not a decimal digit
  EXPECT_EQ(digit_value(U'\u4E09'), -1);  // kanji three
}

TEST(Unicode, TrimAndRemoveUseTheSameSet) {
  // The no-break space inside stays although it belongs to the set, because trim works on the two
  // ends alone.
  EXPECT_EQ(trim("\u3000 abc\u00A0d \u3000"), "abc\u00A0d");
  // A zero-width space is outside the set, so it also shields the ends from trimming.
  EXPECT_EQ(trim("\u200Bx\u200B"), "\u200Bx\u200B");
  EXPECT_EQ(trim(" \u3000 "), "");
  EXPECT_EQ(remove_spaces("a b\u3000c\td"), "abcd");
}

TEST(Unicode, NormalisationAndCase) {
  EXPECT_EQ(nfkc("\uFF21\uFF22\uFF23\uFF11"), "ABC1");
  // Two code points become one: the mark is composed into the letter.
  EXPECT_EQ(nfkc("\uFF76\uFF9E"), "\u30AC");  // half-width katakana with voiced mark
  EXPECT_EQ(to_lower("#FF64FF"), "#ff64ff");
  EXPECT_EQ(to_lower("\u00C9A"), "\u00E9a");
}

TEST(Unicode, Utf8Validity) {
  EXPECT_TRUE(is_valid_utf8("abc\uFFFD\u3042"));
  // 0x82 is a continuation byte, which cannot begin a character.
  EXPECT_FALSE(is_valid_utf8("\x82\xA0"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
}

}  // namespace
}  // namespace zolva
