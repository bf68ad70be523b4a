// The hand-written matchers against a backtracking regular-expression engine
// running the same patterns, on many generated lines.
#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "meter/recognizers.h"

namespace zolva {
namespace {

// The chat white space and "any decimal digit", spelled out for the engine,
// whose own "\s" is a different set.
std::string engine_pattern(std::string_view pattern) {
  const std::string space =
      "[\\u0009-\\u000D\\u001C-\\u0020\\u0085\\u00A0\\u1680\\u2000-\\u200A"
      "\\u2028\\u2029\\u202F\\u205F\\u3000]";
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only these two classes are rewritten. Other escapes, such as an escaped bracket, are copied
    // as they stand.
    if (pattern[i] == '\\' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      out += pattern[i + 1] == 's' ? space : "\\p{Nd}";
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Holds one compiled pattern and gives its first match in UTF-8, the form the hand-written
// matchers work in, so the two results can be compared directly.
class EngineRegex {
 public:
  explicit EngineRegex(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string p = engine_pattern(pattern);
    UParseError pe;
    regex_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(p), 0, pe, status));
    // A constructor cannot use ASSERT, which returns from the function, so a pattern that does not
    // compile is reported with its text and the test goes on.
    EXPECT_TRUE(U_SUCCESS(status)) << p;
  }

  // Text before the match, and each group's text or absent.
  struct Found {
    std::string before, whole;
    std::optional<std::string> groups[2];
  };

  std::optional<Found> search(const std::string& text) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string and does not copy it, so the string has to be declared
    // first and outlive it.
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(regex_->matcher(u, status));
    if (!m->find(status)) return std::nullopt;
    Found f;
    // The engine counts in UTF-16 units and the hand-written matchers in bytes: ルーン is 3 units but
    // 9 bytes. Offsets cannot be compared, so text is cut out and compared instead.
    auto utf8 = [&](int32_t b, int32_t e) {
      std::string s;
      u.tempSubStringBetween(b, e).toUTF8String(s);
      return s;
    };
    f.before = utf8(0, m->start(status));
    f.whole = utf8(m->start(status), m->end(status));
    // Patterns with fewer than two groups leave the remaining entries absent.
    for (int g = 1; g <= std::min(2, m->groupCount()); ++g) {
      const int32_t b = m->start(g, status);
      // The engine gives -1 for a group that took no part in the match. Leaving it absent keeps it
      // apart from a group that matched empty text.
      if (b >= 0) f.groups[g - 1] = utf8(b, m->end(g, status));
    }
    return f;
  }

 private:
  std::unique_ptr<icu::RegexPattern> regex_;
};

// Joins between one and max_tokens tokens, with repeats allowed. The token list must not be empty,
// as its size less one is the upper bound of the choice.
std::string random_line(std::mt19937& rng, const std::vector<std::string>& tokens, int max_tokens) {
  std::uniform_int_distribution<int> count(1, max_tokens);
  std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
  std::string line;
  for (int n = count(rng); n > 0; --n) line += tokens[pick(rng)];
  return line;
}

// Lines made of one to three mutated gain sentences: pieces dropped, doubled
// or swapped for pieces of other sentences, amounts of mixed scripts and
// white space of several kinds, so near misses and overlaps are common.
class SentenceGenerator {
 public:
  explicit SentenceGenerator(unsigned seed) : rng_(seed) {}

  std::string line() {
    std::string out = chance(0.3) ? noise() : "";
    for (int n = 1 + pick(3); n > 0; --n) out += sentence();
    return out;
  }

 private:
  // Placeholders inside skeletons.
  static constexpr const char* kSp = "<sp>";
  static constexpr const char* kNum = "<num>";
  static constexpr const char* kDec = "<dec>";

  // Picks a skeleton and walks its pieces. Each is dropped with a chance of 8%; one that stays is
  // swapped with a chance of 6% and followed by a stray piece with a chance of 5%. Most pieces
  // thus survive, which keeps full matches common enough to count.
  std::string sentence() {
    static const std::vector<std::vector<std::string>> skeletons = {
        {"ルーン", "経験値が", kSp, kNum, kSp, "上がりました"},
        {"ソウル", "経験値が", kSp, kNum, kSp, "上がりました"},
        {"経験値が", kSp, kNum, kSp, "上がりました"},
        {"[偽・月の女王の軍の地図の切れ端]", kSp, "アイテムを", "手に入れました"},
        {"[偽・月の女王の軍の地図の切れ端]", kSp, "アイテムを", kSp, kNum, kSp, "個獲得しました"},
        {"経験値100億が差引かれ、経験の聖水1個を獲得しました"},
        {"[ELSO", kSp, kNum, kSp, "ポイント]を[", kNum, "]個獲得しました"},
        {"[ELSOスクロール(", kNum, "ポイント)]", kSp, "アイテムを", kSp, kNum, "個獲得"},
        {kNum, kDec, kSp, "万", kSp, "ELSOを", "追加で", "獲得しました"},
        {"[ルビコナコアの粉]を[", kNum, "]個獲得しました"},
        {"[ルビコナコアの結晶]を[", kNum, "]個獲得しました"},
    };
    const auto& skeleton = skeletons[pick(static_cast<int>(skeletons.size()))];
    std::string out;
    for (const std::string& piece : skeleton) {
      if (chance(0.08)) continue;
      out += chance(0.06) ? any_piece() : expand(piece);
      if (chance(0.05)) out += any_piece();
    }
    return out;
  }

  std::string expand(const std::string& piece) {
    if (piece == kSp) {
      // The zero width space is not in the chat white space set, so a run holding it must not
      // match as white space.
      static const std::vector<std::string> spaces = {" ", "\u3000", "\u00A0", "\t", "\u200B"};
      std::string s;
      for (int n = pick(3); n > 0; --n) s += spaces[pick(static_cast<int>(spaces.size()))];
      return s;
    }
    if (piece == kNum) {
      // Full-width and Arabic-Indic digits are decimal digits too, so both sides must take them.
      // Commas may land anywhere, and with no rounds the amount is empty.
      static const std::vector<std::string> digits = {"1", "23", ",", "0", "１", "٣", "9"};
      std::string s;
      for (int n = pick(4); n > 0; --n) s += digits[pick(static_cast<int>(digits.size()))];
      return s;
    }
    // Half the time there is no fraction at all; otherwise a point with up to three digit pieces,
    // so a point alone also occurs.
    if (piece == kDec) return chance(0.5) ? "." + expand(kNum) : "";
    return piece;
  }

  // Fragments cut across the sentences, such as the last character of ルーン or the start of an ELSO
  // bracket, give the matchers false starts and broken prefixes.
  std::string any_piece() {
    static const std::vector<std::string> pieces = {"ルーン",
                                                    "経験値が",
                                                    "上がりました",
                                                    " ",
                                                    "1",
                                                    ",",
                                                    "１",
                                                    ".",
                                                    "万",
                                                    "ELSO",
                                                    "ELSOを",
                                                    "を",
                                                    "追加で",
                                                    "獲得しました",
                                                    "[",
                                                    "]",
                                                    "(",
                                                    ")",
                                                    "ポイント]を[",
                                                    "個獲得",
                                                    "アイテムを",
                                                    "[ELSO",
                                                    "x",
                                                    "ン"};
    return pieces[pick(static_cast<int>(pieces.size()))];
  }

  std::string noise() { return chance(0.5) ? "[ 12時 34分 56秒 ] " : "x"; }

  // Gives 0 to n-1, so n must be at least 1, and a loop that counts down from pick(4) runs at most
  // three times.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  std::mt19937 rng_;
};

TEST(GainPatternsAgainstEngine, SameMatchesOnGeneratedLines) {
  // The engines and the match counters below use the same index as this list, so a pattern added
  // here is compared and counted without further changes.
  const GainPattern* patterns[] = {
      &RUNE_GAIN_RE,  &EXP_GAIN_RE,    &MAP_FRAGMENT_SINGLE_RE, &MAP_FRAGMENT_MULTI_RE, &HOLY_WATER_AUTO_RE,
      &ELSO_POINT_RE, &ELSO_SCROLL_RE, &ELSO_DIRECT_RE,         &RUBICONA_POWDER_RE,    &RUBICONA_CRYSTAL_RE};
  std::vector<EngineRegex> engines;
  for (const GainPattern* p : patterns) engines.emplace_back(p->pattern());

  // The seed is fixed, so a failure comes back on the next run. The standard does not fix what the
  // distributions return, so another standard library may give other lines.
  SentenceGenerator generator(20240611);
  int matched[std::size(patterns)] = {};
  for (int round = 0; round < 30000; ++round) {
    const std::string line = generator.line();
    for (std::size_t k = 0; k < std::size(patterns); ++k) {
      const auto mine = patterns[k]->search(line);
      const auto theirs = engines[k].search(line);
      // Both sides must agree on whether there is a match before either result is read.
      ASSERT_EQ(mine.has_value(), theirs.has_value()) << patterns[k]->pattern() << "\n" << line;
      if (!mine) continue;
      ++matched[k];
      // Comparing the text in front pins down where the match starts, even when the same sentence
      // occurs twice in the line.
      ASSERT_EQ(line.substr(0, mine->begin), theirs->before) << patterns[k]->pattern() << "\n" << line;
      ASSERT_EQ(line.substr(mine->begin, mine->end - mine->begin), theirs->whole) << line;
      // Absent and empty groups count as different here, so a matcher that reports an empty group
      // where the engine has none fails.
      for (int g = 0; g < 2; ++g) {
        const auto a =
            mine->groups[g] ? std::optional<std::string>(std::string(*mine->groups[g])) : std::nullopt;
        ASSERT_EQ(a, theirs->groups[g]) << patterns[k]->pattern() << " group " << g + 1 << "\n" << line;
      }
    }
  }
  // The generator reaches every sentence often enough to mean something.
  for (std::size_t k = 0; k < std::size(patterns); ++k) EXPECT_GT(matched[k], 100) << patterns[k]->pattern();
}

TEST(DurationAgainstEngine, SameSecondsOnGeneratedBrackets) {
  const std::vector<std::string> tokens = {"[",  "]",  " ",  "\u3000", "1", "12",     "３",   "時間",
                                           "時", "間", "分", "秒",     "x", "[1時間", "30分", "5秒]"};
  UErrorCode status = U_ZERO_ERROR;
  UParseError pe;
  // Each part is optional but keeps its order, so an empty bracket matches and stands for 0
  // seconds, while a number without a unit does not match.
  const std::string p =
      engine_pattern("\\[\\s*(?:(\\d+)\\s*(?:時間|時))?\\s*(?:(\\d+)\\s*分)?\\s*(?:(\\d+)\\s*秒)?\\s*\\]");
  // Compiled directly, as this pattern has three groups and EngineRegex keeps only two.
  std::unique_ptr<icu::RegexPattern> re(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(p), 0, pe, status));
  ASSERT_TRUE(U_SUCCESS(status));

  // Reads digits of any script by their value: 12 followed by a full-width 3 gives 123.
  auto value = [](const icu::UnicodeString& digits) {
    std::string s;
    digits.toUTF8String(s);
    // Wide enough for these lines: with ten tokens, hours reach at most 14 digits, and times 3600
    // that stays below 4 times 10^17.
    std::int64_t v = 0;
    std::size_t i = 0;
    while (i < s.size()) v = v * 10 + digit_value(next_code_point(s, i));
    return v;
  };
  std::mt19937 rng(7);
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_line(rng, tokens, 10);
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(re->matcher(u, status));
    std::optional<std::int64_t> expected;
    if (m->find(status)) {
      std::int64_t total = 0;
      // In group order: hours, minutes, seconds. 1時間 30分 5秒 gives 3600 + 1800 + 5 = 5405.
      const std::int64_t unit[] = {3600, 60, 1};
      for (int g = 1; g <= 3; ++g)
        if (m->start(g, status) >= 0) total += value(m->group(g, status)) * unit[g - 1];
      // Set even when the sum is 0, so an empty bracket expects zero and only a line without a
      // match expects no value.
      expected = total;
      ++found;
    }
    ASSERT_EQ(parse_duration_seconds(text), expected) << text;
  }
  // Random tokens seldom form a valid bracket, so this makes sure the sums were compared often and
  // not just the failures.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace zolva
