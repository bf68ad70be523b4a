// The table-driven code page 932 decoder against ICU's converter, which it
// was generated from: every byte and every pair, and lines of them.
#include "ingest/cp932_decode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zolva {
namespace {

void expect_same_as_icu(const std::string& raw) {
  std::string table = "kept ", icu = "kept ";
  const bool by_table = decode_cp932(raw, table);
  ASSERT_EQ(by_table, decode_cp932_by_icu(raw, icu)) << testing::PrintToString(raw);
  if (by_table) {
    ASSERT_EQ(table, icu) << testing::PrintToString(raw);
  }
}

TEST(Cp932Decode, EveryByteAndPairAsIcuDecodesThem) {
  for (int a = 0; a < 256; ++a) {
    expect_same_as_icu(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) expect_same_as_icu({static_cast<char>(a), static_cast<char>(b)});
  }
}

TEST(Cp932Decode, TrickyLines) {
  const std::string cases[] = {
      "\x82\xA0\x82\xA2",                  // hiragana
      "abc\x82",                           // a lead byte at the line's end
      "\x82\xA0\x82",                      // the same after a pair
      "\x5C\x7E\x81\x5F\x81\x60\x81\x61",  // yen/backslash, overline/tilde, wave dash
      "\x1A\x1C\x7F\x80\xA0\xFD\xFE\xFF",  // the single bytes Windows maps
      "\xA1\xDF\xB1",                      // half-width katakana
      "\x87\x40\x87\x9C\xED\x40\xFA\x40",  // NEC and IBM extensions
      "\xF0\x40\xF9\xFC",                  // user-defined area
      "\x85\x40",                          // unmapped pair
      "\x81\x7F",                          // second byte out of range
      "\x81\x0A",                          // a line feed after a lead byte
      "<font color=\"white\">[ 1\x8E\x9E 2\x95\xAA 3\x95\x62 ]</font>",
      "",
  };
  for (const std::string& raw : cases) expect_same_as_icu(raw);
}

TEST(Cp932Decode, RandomLinesOfPairsAndSingles) {
  std::mt19937 rng(932);
  for (int round = 0; round < 20000; ++round) {
    std::string raw;
    const int count = static_cast<int>(rng() % 40);
    for (int k = 0; k < count; ++k) {
      switch (rng() % 4) {
        case 0:
          raw += static_cast<char>(0x20 + rng() % 0x5F);
          break;
        case 1:
          raw += static_cast<char>(0x81 + rng() % 0x1F);
          raw += static_cast<char>(0x40 + rng() % 0xBD);
          break;
        case 2:
          raw += static_cast<char>(0xE0 + rng() % 0x1D);
          raw += static_cast<char>(0x40 + rng() % 0xBD);
          break;
        default:
          raw += static_cast<char>(rng() % 256);
      }
    }
    expect_same_as_icu(raw);
  }
}

}  // namespace
}  // namespace zolva
