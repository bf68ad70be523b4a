// The vector UTF-8 check against the portable one and against the standard's
// definition written out plainly: a line taken for UTF-8 that is not (or the
// other way round) is decoded as code page 932 and changes every output.
#include "core/utf8_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/unicode.h"

namespace zolva {
namespace {

// Table 3-7 of the Unicode standard, decoded code point by code point.
bool by_definition(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    std::uint32_t cp = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F;
      } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07;
      } else {
        return false;
      }
      if (i + len > s.size()) return false;
      for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = cp << 6 | (c & 0x3F);
      }
      constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    i += len;
  }
  return true;
}

// All forms agree, and say `expected`.
void expect_all(const std::string& text, bool expected) {
  ASSERT_EQ(by_definition(text), expected) << "the fixture itself";
  ASSERT_EQ(utf8_is_well_formed_portable(text), expected);
  ASSERT_EQ(utf8_is_well_formed(text), expected);
  ASSERT_EQ(is_valid_utf8(text), expected);
}

TEST(Utf8Check, TrickyCasesAtEveryOffsetOfABlock) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case cases[] = {
      {"\xC2\x80", true},
      {"\xDF\xBF", true},
      {"\xC0\xAF", false},  // overlong two bytes
      {"\xC1\xBF", false},
      {"\xE0\xA0\x80", true},
      {"\xE0\x9F\xBF", false},  // overlong three
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false},
      {"\xED\xBF\xBF", false},  // surrogates
      {"\xEE\x80\x80", true},
      {"\xEF\xBF\xBF", true},
      {"\xF0\x90\x80\x80", true},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xF8\x88\x80\x80", false},
      {"\xFF", false},
      {"\x80", false},
      {"\xBF\xBF", false},
      {"\xE3\x81", false},  // cut short
      {"\xE3\x81\x82\x82", false},
      {"\xF0\x9F\x98", false},
      {"\xC2", false},
      {"\xE3\x81\x82", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3\x28", false},
      {"\xE3\x28\x81", false},
      {"\xF0\x9F\x28\x80", false},
      {"\xF0\x9F\x98\x28", false},
      {"\x82\xA0", false},  // a code page 932 kana
      {"\x93\xFA\x96\x7B", false},
  };
  const std::string ascii(100, 'a');
  const std::string kana = [] {
    std::string k;
    while (k.size() < 100) k += "\xE3\x81\x82";
    return k;
  }();
  for (const Case& c : cases) {
    for (const std::string* background : {&ascii, &kana}) {
      // Every offset around the first two 32-byte blocks, and the end.
      for (std::size_t at = 0; at <= 70; at += background == &kana ? 3 : 1) {
        std::string text = background->substr(0, at) + c.bytes + background->substr(at, 39);
        SCOPED_TRACE(testing::Message() << c.bytes << " at " << at);
        expect_all(text, c.valid);
        expect_all(background->substr(0, at) + c.bytes, c.valid);  // at the end of the text
      }
    }
    // A long run of ASCII is passed over in groups of four blocks: each case
    // around a group's edges, with ASCII groups before and after.
    const std::string run(1200, 'a');
    for (const std::size_t edge : {0, 128, 256, 512, 640}) {
      for (std::size_t at = edge > 4 ? edge - 4 : 0; at <= edge + 4; ++at) {
        SCOPED_TRACE(testing::Message() << c.bytes << " in a run at " << at);
        expect_all(run.substr(0, at) + c.bytes + run.substr(at), c.valid);
        expect_all(run.substr(0, at) + c.bytes, c.valid);
      }
    }
  }
}

TEST(Utf8Check, EveryOneAndTwoByteSequenceAcrossABlockEdge) {
  const std::string background(40, 'x');
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (std::size_t at : {0u, 30u, 31u, 32u}) {
        std::string text = background;
        text[at] = static_cast<char>(a);
        text[at + 1] = static_cast<char>(b);
        const bool expected = by_definition(text);
        ASSERT_EQ(utf8_is_well_formed(text), expected) << a << " " << b << " at " << at;
        ASSERT_EQ(utf8_is_well_formed_portable(text), expected) << a << " " << b << " at " << at;
      }
      const std::string alone = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(utf8_is_well_formed(alone), by_definition(alone));
    }
  }
}

TEST(Utf8Check, EveryThreeAndFourByteLeadWithItsContinuations) {
  // Three bytes: every lead from C0 with every pair after it; four bytes:
  // every lead from F0 with the second byte swept and the edges of the rest.
  std::string text(64, 'x');
  const unsigned edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (unsigned a = 0xC0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned c = 0; c < 256; ++c) {
        text[30] = static_cast<char>(a), text[31] = static_cast<char>(b), text[32] = static_cast<char>(c);
        ASSERT_EQ(utf8_is_well_formed(text), by_definition(text)) << a << " " << b << " " << c;
      }
      if (a < 0xF0) continue;
      for (unsigned c : edges) {
        for (unsigned d : edges) {
          text[29] = static_cast<char>(a), text[30] = static_cast<char>(b);
          text[31] = static_cast<char>(c), text[32] = static_cast<char>(d);
          ASSERT_EQ(utf8_is_well_formed(text), by_definition(text)) << a << " " << b << " " << c << " " << d;
        }
      }
      text[29] = 'x';
    }
  }
}

TEST(Utf8Check, RandomLinesOfMixedText) {
  std::mt19937 rng(32);
  const std::string pieces[] = {"<font color=\"white\">",
                                "[ 12時 34分 56秒 ]",
                                "\xE3\x81\x82",
                                "\xF0\x9F\x98\x80",
                                "\xC2\xA0",
                                "\xEF\xBF\xBD",
                                "a",
                                "\x82\xA0",
                                "\x80",
                                "\xED\xA0\x80",
                                "\xE3\x81"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(rng() % 60);
    for (int k = 0; k < count; ++k) {
      const std::size_t pick = rng() % std::size(pieces);
      // Mostly well-formed pieces, so that whole lines come out valid too.
      text += pick >= 7 && rng() % 8 ? "b" : pieces[pick];
    }
    const bool expected = by_definition(text);
    ASSERT_EQ(utf8_is_well_formed(text), expected) << round;
    ASSERT_EQ(utf8_is_well_formed_portable(text), expected) << round;
  }
}

}  // namespace
}  // namespace zolva
