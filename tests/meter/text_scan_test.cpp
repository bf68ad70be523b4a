#include "meter/text_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace zolva;

namespace {

// The literal search must agree with the library's at every start: its
// sixteen-at-a-time filter has edges at block ends and at the last start.
void expect_same_find(const std::string& hay, const std::string& needle) {
  for (std::size_t from = 0; from <= hay.size() + 1; ++from)
    ASSERT_EQ(scan::find(hay, needle, from), std::string_view(hay).find(needle, from))
        << "needle '" << needle << "' from " << from << " in '" << hay << "'";
}

}  // namespace

TEST(TextScan, FindAgreesWithTheLibrary) {
  const std::string kanji = "経験値を獲得";  // lead bytes shared with everything around
  struct Case {
    std::string hay, needle;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", ""},
      {"ab", "abc"},
      {"abc", "abc"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aab"},
      {std::string(15, 'x') + "ab" + std::string(15, 'x'), "ab"},       // across the first block's end
      {std::string(31, 'x') + "a" + std::string(40, 'x') + "b", "ab"},  // head and tail apart
      {std::string(40, 'x') + "axxb", "axxb"},                          // only at the very end
      {std::string(33, 'a') + "b", "ab"},
      {"ああ経験" + kanji + "ソウル" + kanji + std::string(20, 'x') + kanji, kanji},
      {"経験値験値経験値", "験値経"},
      {std::string(16, '\xE7'), std::string(2, '\xE7')},
  };
  for (const Case& c : cases) expect_same_find(c.hay, c.needle);

  // Small alphabets make near hits everywhere.
  std::mt19937 rng(32);
  for (int round = 0; round < 400; ++round) {
    const auto text = [&](std::size_t max) {
      std::string s(rng() % max, 'a');
      for (char& ch : s) ch = "ab\xE7\x8C"[rng() % 4];
      return s;
    };
    const std::string needle = text(6);
    expect_same_find(text(70), needle);
  }
}
