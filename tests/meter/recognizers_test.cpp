/*
 * Checks how Japanese game messages become figures, in two stages: patterns find a sentence and
 * capture its number text, then parsers turn such text into exact amounts or seconds. The tests
 * are mostly tables of literal text and expected result, with near misses beside the accepted
 * forms. Nothing here feeds a pattern's capture into a parser, so an input form that one stage
 * accepts has to be added to the other's table as well. No state is shared, and the tests can run
 * in any order.
 */
#include "meter/recognizers.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

// A null pointer stands for a group that took no part in the match, which is different from a
// group that captured empty text.
constexpr const char* kAbsent = nullptr;

// Groups left out of a row are still checked: they default to absent, so the row for "3,000 ELSO"
// also asserts that no unit was captured. For rows that expect no match the groups are never
// looked at.
struct PatternCase {
  const GainPattern* re;
  const char* text;
  bool matches;
  const char* group1 = kAbsent;
  const char* group2 = kAbsent;
};

// The fatal assertion returns from this helper only, so one failing row does not stop the rows
// after it. It also guards the group checks, which need a match to read from.
void expect_case(const PatternCase& c) {
  SCOPED_TRACE(std::string(c.re->pattern()) + " on " + c.text);
  const auto m = c.re->search(c.text);
  ASSERT_EQ(m.has_value(), c.matches);
  if (!m) return;
  const char* expected[2] = {c.group1, c.group2};
  for (int g = 0; g < 2; ++g) {
    // This compares pointers, not text; a null must not reach the string comparison in the other
    // branch.
    if (expected[g] == kAbsent)
      EXPECT_FALSE(m->groups[g].has_value()) << "group " << g + 1;
    else
      EXPECT_EQ(m->groups[g].value_or("<absent>"), expected[g]) << "group " << g + 1;
  }
}

TEST(GainPatterns, GameSentencesAndNearMisses) {
  // The search takes the leftmost place where the whole sentence fits, which explains the odd
  // captures. In "1.2.3ELSO" a match from the 1 reads "1.2" and then meets a second point, so the
  // search moves on and captures "2.3". Commas are accepted before the point but not after it, so
  // "1.2,3ELSO" yields "2,3".
  const PatternCase cases[] = {
      // Rune and experience sentences; the look-behind keeps them apart.
      {&RUNE_GAIN_RE, "ルーン経験値が 1,234 上がりました", true, "1,234"},
      {&EXP_GAIN_RE, "ルーン経験値が 1,234 上がりました", false},
      {&EXP_GAIN_RE, "経験値が 5,000 上がりました。ルーン経験値が 20 上がりました", true, "5,000"},
      {&RUNE_GAIN_RE, "経験値が 5,000 上がりました。ルーン経験値が 20 上がりました", true, "20"},
      {&EXP_GAIN_RE, "ルーン経験値が 1 上がりました。経験値が 7 上がりました", true, "7"},
      {&EXP_GAIN_RE, "[ 12時 34分 56秒 ] 経験値が 100 上がりました 経験値が 200 上がりました", true, "100"},
      {&EXP_GAIN_RE, "ソウル経験値が 50 上がりました", true, "50"},  // the meter excludes it, not the pattern
      {&EXP_GAIN_RE, "経験値が １２ 上がりました", false},           // [0-9,] is ASCII only
      {&EXP_GAIN_RE, "経験値が\u30001,000\u00A0上がりました", true, "1,000"},
      {&EXP_GAIN_RE, "経験値が1,2,,3上がりました", true, "1,2,,3"},
      {&EXP_GAIN_RE, "経験値が ,, 上がりました", true, ",,"},
      {&EXP_GAIN_RE, "経験値が 上がりました", false},
      {&EXP_GAIN_RE, "経験値が 1 2 上がりました", false},
      {&EXP_GAIN_RE, "経験値が 1\u200B上がりました", false},  // zero-width space is no white space
      {&EXP_GAIN_RE, "経験値が 1 上がった。経験値が 2 上がりました", true, "2"},
      // Map fragments.
      {&MAP_FRAGMENT_SINGLE_RE, "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました", true},
      {&MAP_FRAGMENT_SINGLE_RE, "[偽・月の女王の軍の地図の切れ端]アイテムを 手に入れました", false},
      {&MAP_FRAGMENT_MULTI_RE, "[偽・月の女王の軍の地図の切れ端]\u3000アイテムを 3 個獲得しました", true,
       "3"},
      {&MAP_FRAGMENT_MULTI_RE, "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました", false},
      {&MAP_FRAGMENT_MULTI_RE, "偽・月の女王の軍の地図の切れ端 アイテムを 3個獲得しました", false},
      {&HOLY_WATER_AUTO_RE, "[ 1時 2分 3秒 ] 経験値100億が差引かれ、経験の聖水1個を獲得しました。", true},
      {&HOLY_WATER_AUTO_RE, "経験値100億が差引かれ、経験の聖水2個を獲得しました", false},
      // ELSO, three forms.
      {&ELSO_POINT_RE, "[ 12時 34分 56秒 ] [ELSO 1,000ポイント]を[3]個獲得しました", true, "1,000", "3"},
      {&ELSO_POINT_RE, "[ELSO1,000 ポイント]を[１２]個獲得しました", true, "1,000", "１２"},
      {&ELSO_POINT_RE, "[ELSO 1,000ポイント] を[3]個獲得しました", false},
      {&ELSO_SCROLL_RE, "[ELSOスクロール(500ポイント)] アイテムを 2個獲得", true, "500", "2"},
      {&ELSO_SCROLL_RE, "[ELSOスクロール(500ポイント)]アイテムを2個獲得しました。", true, "500", "2"},
      {&ELSO_SCROLL_RE, "[ELSOスクロール( 500ポイント)] アイテムを 2個獲得", false},
      {&ELSO_POINT_RE, "[ELSOスクロール(500ポイント)] アイテムを 2個獲得", false},
      {&ELSO_DIRECT_RE, "[ELSOスクロール(500ポイント)] アイテムを 2個獲得", false},
      {&ELSO_DIRECT_RE, "12.5万ELSOを追加で獲得しました", true, "12.5", "万"},
      {&ELSO_DIRECT_RE, "1.5万ELSOを獲得しました", true, "1.5", "万"},
      {&ELSO_DIRECT_RE, "3,000 ELSOを獲得しました", true, "3,000"},
      {&ELSO_DIRECT_RE, "5\u3000万 ELSOを獲得しました", true, "5", "万"},
      {&ELSO_DIRECT_RE, "1.５万ELSOを獲得しました", true, "1.５", "万"},  // "\d" after the point
      {&ELSO_DIRECT_RE, "１００ELSOを獲得しました", false},
      {&ELSO_DIRECT_RE, "1.2.3ELSOを獲得しました", true, "2.3"},
      {&ELSO_DIRECT_RE, "x.5ELSOを獲得しました", true, "5"},
      {&ELSO_DIRECT_RE, "12 34ELSOを獲得しました", true, "34"},
      {&ELSO_DIRECT_RE, "1.2,3ELSOを獲得しました", true, "2,3"},
      {&ELSO_DIRECT_RE, "1.ELSOを獲得しました", false},
      {&ELSO_DIRECT_RE, "5万万ELSOを獲得しました", false},
      {&ELSO_DIRECT_RE, "100ELSOを追加で獲得", false},
      {&ELSO_DIRECT_RE, "7ELSOを手に入れた 8ELSOを獲得しました", true, "8"},
      {&ELSO_DIRECT_RE, ",ELSOを獲得しました", true, ","},
      // Rubicona core materials read any script's digits.
      {&RUBICONA_POWDER_RE, "[ルビコナコアの粉]を[３]個獲得しました", true, "３"},
      {&RUBICONA_POWDER_RE, "[ルビコナコアの粉]を[]個獲得しました", false},
      {&RUBICONA_CRYSTAL_RE, "[ルビコナコアの結晶]を[12]個獲得しました", true, "12"},
      {&RUBICONA_CRYSTAL_RE, "[ルビコナコアの粉]を[12]個獲得しました", false},
  };
  for (const PatternCase& c : cases) expect_case(c);
}

TEST(GainPatterns, MatchRangeCoversTheSentenceOnly) {
  const std::string text = "[ 1時 ] ルーン経験値が 5 上がりました!";
  const auto m = RUNE_GAIN_RE.search(text);
  ASSERT_TRUE(m);
  // The range is half-open and counts bytes, not characters. The prefix here is 9 bytes long,
  // since 時 takes three in UTF-8, and the final "!" lies outside the range.
  EXPECT_EQ(text.substr(m->begin, m->end - m->begin), "ルーン経験値が 5 上がりました");
}

TEST(GainPatterns, MalformedBytesNeitherCrashNorMatchAcrossThem) {
  // The two bytes begin a three-byte character that never ends. They must not pass for white space
  // between the words and the number.
  EXPECT_FALSE(EXP_GAIN_RE.matches("経験値が \xE3\x80 1 上がりました"));
  // Broken bytes ahead of a sentence do not hide it.
  EXPECT_TRUE(EXP_GAIN_RE.matches("\xFF\xE3経験値が 1 上がりました"));
  // The literal is split because the E of ELSO is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  EXPECT_FALSE(
      ELSO_DIRECT_RE.matches("1\x80"
                             "ELSOを獲得しました"));
  EXPECT_FALSE(parse_duration_seconds("[\xE6\x99 1分]").has_value());
}

TEST(Amounts, ParseInt) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Commas are dropped, surrounding blanks ignored and digits of other scripts accepted. Any other
  // character makes the whole text zero, not a partial number: "12a" gives 0, not 12.
  const Case cases[] = {
      {"1,234", "1234"},
      {" \u3000４２ ", "42"},
      {"٣,٣", "33"},
      {"0", "0"},
      {",", "0"},  // a capture of commas alone has no digits
      {",,,", "0"},
      {"", "0"},
      {"12a", "0"},
      {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
      // Around the end of the 64-bit shortcut: 19 digits, 20, and 2^64 itself.
      {"9,999,999,999,999,999,999", "9999999999999999999"},
      {"99999999999999999999", "99999999999999999999"},
      {"18446744073709551616", "18446744073709551616"},
      {"0000000000000000000000012", "12"},
      {"12 ", "12"},
      {"1２", "12"},
  };
  for (const Case& c : cases) {
    // Comparing as decimal text keeps values beyond 64 bits exact and shows that leading zeros are
    // gone.
    EXPECT_EQ(parse_int(c.text).to_string(), c.value) << c.text;
    // A leading blank takes the general reading, past the 64-bit shortcut.
    EXPECT_EQ(parse_int(std::string(" ") + c.text).to_string(), c.value) << c.text;
  }
}

TEST(Amounts, JapaneseAmountIsExactAndTruncated) {
  struct Case {
    std::optional<std::string_view> text, unit;
    const char* value;
  };
  // The unit 万 multiplies by 10,000 before the fraction is cut off: 1.23456 becomes 12345.6 and
  // then 12345. Cutting first would give 10000. A point may lack digits on one side, but a second
  // point makes the amount zero.
  const Case cases[] = {
      {"1.5", "万", "15000"},
      {"12.5", "万", "125000"},
      {"12.5", std::nullopt, "12"},
      {"3,000", std::nullopt, "3000"},
      {"1.13", "万", "11300"},  // through a double this was 11299
      {"0.57", "万", "5700"},
      {"2.01", "万", "20100"},
      {"1.23456", "万", "12345"},
      {"１.５", "万", "15000"},
      {"5", "", "5"},  // an empty unit is no unit
      {"5", "万", "50000"},
      {",", std::nullopt, "0"},
      {std::nullopt, std::nullopt, "0"},
      {"12345678901234567890.5", "万", "123456789012345678905000"},
      // Around the end of the 64-bit shortcut, with and without the unit.
      {"999999999999999.9999", "万", "9999999999999999999"},
      {"9999999999999999.9999", "万", "99999999999999999999"},
      {"1,844,674,407,370,955.1616", "万", "18446744073709551616"},
      {"9999999999999999999.99", std::nullopt, "9999999999999999999"},
      {"18446744073709551616", std::nullopt, "18446744073709551616"},
      {".5", "万", "5000"},
      {"5.", "万", "50000"},
      {"5.", std::nullopt, "5"},
      {".", "万", "0"},
      {"", "万", "0"},
      {"1.2.3", "万", "0"},
      {"1.2a", std::nullopt, "0"},
      {"00012.3", "万", "123000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_japanese_amount(c.text, c.unit).to_string(), c.value) << c.text.value_or("<absent>");
    // A leading blank takes the general reading, past the 64-bit shortcut.
    if (c.text) {
      // The joined string is a temporary that outlives the call, so the view passed to the parser
      // stays valid while it is read.
      EXPECT_EQ(parse_japanese_amount(" " + std::string(*c.text), c.unit).to_string(), c.value) << *c.text;
    }
  }
}

TEST(MagicEye, DurationTable) {
  struct Case {
    const char* text;
    // Zero and no value differ: blank brackets read as 0 seconds, while unreadable text gives
    // nothing.
    std::optional<std::int64_t> seconds;
  };
  // Hours, minutes and seconds may each be missing but must keep that order, and a number needs
  // its unit. "[1時 2分]" is 3600 + 120 = 3720. A count too large for the result stops at the
  // largest 64-bit value instead of wrapping.
  const Case cases[] = {
      {"[1時間 30分 0秒]", 5400},
      {"[1時間30分]", 5400},
      {"[90分]", 5400},
      {"[ ]", 0},
      {"[]", 0},
      {"[ 1 時間 ]", 3600},
      {"[1時 2分]", 3720},
      {"[１時間\u3000５秒]", 3605},
      {"[30分 1時間]", std::nullopt},  // parts out of order
      {"[5秒 5秒]", std::nullopt},
      {"[1時間間]", std::nullopt},
      {"[5]", std::nullopt},
      {"[5分", std::nullopt},
      {"no bracket", std::nullopt},
      {"[x[5秒]", 5},  // searched anywhere, so the inner bracket reads
      {"[魔法の目] [2分]", 120},
      {"[99999999999999999999時間]", std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_duration_seconds(c.text), c.seconds) << c.text;
}

TEST(MagicEye, ClassificationAndLastReadableBracket) {
  using K = MagicEyeKind;
  struct Case {
    const char* message;
    std::optional<MagicEyeKind> kind;
    std::optional<std::int64_t> seconds;
  };
  // A message naming both events counts as a start. The last readable bracket wins, and a blank
  // one is readable, so "[10分] [ ]" gives 0 while "[10分] [魔法の目]" keeps 600. Without a recognised
  // kind there are no seconds either, even when a bracket holds a good duration.
  const Case cases[] = {
      {"魔法の目を使用しました。[1時間 30分 0秒]", K::start, 5400},
      {"魔法の目の持続時間が保存されました。(持続時間: [20分 15秒])", K::pause, 1215},
      {"[魔法の目]を使用しました。[30分]", K::start, 1800},
      {"[30分] [魔法の目]を使用しました。", K::start, 1800},
      {"魔法の目を使用しました。", K::start, std::nullopt},
      {"魔法の目を使用しました。持続時間が保存されました [1分]", K::start, 60},
      {"魔法の目の持続時間が保存されました [10分] [魔法の目]", K::pause, 600},
      {"魔法の目を使用しました [10分] [ ]", K::start, 0},
      {"魔法の目を使用しました [[5分]", K::start, 300},
      {"魔法の目を使用しました [] [3秒]", K::start, 3},
      {"魔法の目を使用しました [3秒] []", K::start, 3},
      {"魔法の目 [10分]", std::nullopt, std::nullopt},
      {"ポーションを使用しました。[30分]", std::nullopt, std::nullopt},
      {"持続時間が保存されました [30分]", std::nullopt, std::nullopt},
      // More segments than are kept without allocating: still the last readable one.
      {"魔法の目を使用しました [7秒] [a] [b] [c] [d] [e] [f] [g] [h] [i] [j]", K::start, 7},
      {"魔法の目を使用しました [a] [b] [c] [d] [e] [f] [g] [h] [i] [8秒] [j]", K::start, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_magic_eye_message(c.message), c.kind) << c.message;
    EXPECT_EQ(parse_magic_eye_seconds(c.message), c.seconds) << c.message;
  }
}

}  // namespace
}  // namespace zolva
