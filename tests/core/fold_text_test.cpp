// Folded matching for find and keyword alerts: what matches, and which shown
// characters a match lights up.
#include "core/fold_text.h"

#include <gtest/gtest.h>

#include "core/keyword_matcher.h"
#include "ingest/entry.h"

namespace zolva {
namespace {

using Pieces = std::vector<std::string>;

// The shown text that a search for `query` highlights, one piece per match.
Pieces highlighted(std::string_view shown, std::string_view query) {
  // The search runs on folded text, whose byte offsets differ from those of the shown text, so
  // each match is mapped back before it is cut out. In ＡＢＣ the folded b is at 1 to 2, and its
  // source is bytes 3 to 6, the full-width letter.
  const FoldedText folded(shown);
  // The query has to be folded by the same rules as the text, or a full-width or upper-case query
  // would find nothing.
  const std::string needle = fold_text(query);
  Pieces out;
  for (const std::size_t at : find_all(folded.text(), needle)) {
    const TextSpan s = folded.source_span(at, at + needle.size());
    out.emplace_back(shown.substr(s.begin, s.end - s.begin));
  }
  return out;
}

// A chat message as the log writes it, through the line parser (markup
// removed, character references decoded).
std::string message_of(const std::string& html) {
  // A line that does not parse yields a marker text, so the case fails with a visible reason
  // instead of crashing on an empty result.
  const auto e = parse_entry_line("<font color=\"white\">[ 1時 2分 3秒 ]</font><font color=\"#ffffff\">" +
                                  html + "</font><br>");
  return e ? e->message : "<not parsed>";
}

// expected lists the pieces in text order and in the spelling shown, not in the folded one.
struct FindCase {
  const char* what;
  std::string shown;
  std::string query;
  Pieces expected;
};

TEST(FoldText, MatchesIgnoreCaseAndWidthAndLightUpTheShownCharacters) {
  // Some folds change the length: ㍻ becomes 平成, so a match on 成 alone lights the whole character,
  // and a soft hyphen folds to nothing, so bc matches across it and the piece still contains it.
  // In the overlap case the five folded letters match at 0 and 2, and the fifth is left over.
  const FindCase cases[] = {
      {"full-width letters", "ＡＢＣ", "b", {"Ｂ"}},
      {"letter case", "Hello WORLD", "world", {"WORLD"}},
      {"full-width query on ASCII", "level 20", "ＬＥＶＥＬ　２０", {"level 20"}},
      {"full-width digits", "レベル２０到達", "20", {"２０"}},
      {"half-width kana with voiced marks", "ﾊﾟｰﾃｨ募集中", "パーティ", {"ﾊﾟｰﾃｨ"}},
      {"half-width query on full-width kana", "パーティ募集中", "ﾊﾟｰﾃｨ", {"パーティ"}},
      {"one of two composed kana", "ｶﾞｷﾞｸﾞ", "ギ", {"ｷﾞ"}},
      {"a voiced kana is another letter", "ｶﾞ", "カ", {}},
      {"part of a compatibility character lights all of it", "平成と㍻", "成", {"成", "㍻"}},
      {"case folding beyond ASCII", "STRASSE und Straße", "strasse", {"STRASSE", "Straße"}},
      {"matches do not overlap", "aAａＡa", "aa", {"aA", "ａＡ"}},
      {"characters beyond the BMP keep their place", "😀ＡＢ😀ab", "ab", {"ＡＢ", "ab"}},
      {"no match", "こんにちは", "さようなら", {}},
      {"a named reference", message_of("Tom&amp;Jerry"), "m&j", {"m&J"}},
      {"a numeric reference to a full-width letter", message_of("x&#xFF21;y"), "xay", {"xＡy"}},
      {"a soft hyphen inside the match", message_of("ab&shy;cd"), "bc", {"b\u00ADc"}},
      {"a reference to half-width kana", message_of("&#xFF76;&#xFF9E;ﾁｬ"), "ガチャ", {"ｶﾞﾁｬ"}},
  };
  for (const FindCase& c : cases) EXPECT_EQ(highlighted(c.shown, c.query), c.expected) << c.what;
}

TEST(FoldText, FoldingMatchesTheWholeTextNormalisedAtOnce) {
  // Needles come from fold_text() and are looked up in FoldedText::text(). If the two folded
  // differently, a word could fail to match its own spelling.
  for (const std::string s : {"ＡＢＣ ｶﾞｷﾞ ㍻ Straße", "plain ascii", "", "ﾊﾟｰﾃｨ\u00AD２０"})
    EXPECT_EQ(FoldedText(s).text(), fold_text(s)) << s;
  EXPECT_EQ(fold_text("ＡＢＣ ｶﾞ ２"), "abc ガ 2");
  EXPECT_EQ(fold_text("MiXeD 123"), "mixed 123");
}

TEST(FoldText, SpansAreClampedAndOrdered) {
  const std::string shown = "ｱｲｳ";  // three bytes each, folded to three bytes each
  const FoldedText f(shown);
  ASSERT_EQ(f.text(), "アイウ");
  EXPECT_EQ(f.source_span(3, 6), (TextSpan{3, 6}));
  EXPECT_EQ(f.source_span(4, 5), (TextSpan{3, 6}));    // inside one character: all of it
  EXPECT_EQ(f.source_span(3, 100), (TextSpan{3, 9}));  // past the end
  // An empty range stays empty and does not grow to the character around it.
  EXPECT_EQ(f.source_span(5, 5).begin, f.source_span(5, 5).end);
  // Malformed bytes pass through and map to themselves.
  const std::string bad =
      "a\xFF"
      "B";
  // The literals are split because a hex escape takes in as many hex digits as follow, and B and b
  // are hex digits.
  const FoldedText g(bad);
  EXPECT_EQ(g.text(),
            "a\xFF"
            "b");
  EXPECT_EQ(g.source_span(2, 3), (TextSpan{2, 3}));
}

TEST(FoldText, Utf16LengthCountsAsTheWidgetDoes) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("あいう"), 3u);
  EXPECT_EQ(utf16_length("😀a"), 3u);  // a surrogate pair
  // The malformed byte counts as one unit: a, the byte and b make 3.
  EXPECT_EQ(utf16_length("a\xFF"
                         "b"),
            3u);
}

// ---- Several words at once

Pieces alerted(const KeywordMatcher& m, std::string_view shown) {
  // find_in() already returns spans of the shown text, so no mapping back is needed here.
  Pieces out;
  for (const TextSpan& s : m.find_in(shown)) out.emplace_back(shown.substr(s.begin, s.end - s.begin));
  return out;
}

TEST(KeywordMatcher, FindsEveryWordFoldedAndMergesWhatTouches) {
  const KeywordMatcher m({"Dragon", "ｱﾙﾌｧ", "bc", "abcd", "  ", ""});
  EXPECT_EQ(alerted(m, "ボスＤＲＡＧＯＮ出現"), (Pieces{"ＤＲＡＧＯＮ"}));
  EXPECT_EQ(alerted(m, "剣士アルファ: dragon?"), (Pieces{"アルファ", "dragon"}));
  // In bytes, bc is at 2 to 4 and abcd at 1 to 5, so the shorter span is absorbed; the second bc
  // at 7 to 9 stands apart and stays its own piece.
  EXPECT_EQ(alerted(m, "xabcdx bc"), (Pieces{"abcd", "bc"}));  // the longer word reaches back
  // The two spans, 1 to 3 and 3 to 5, share only an edge, and that is enough to join them.
  EXPECT_EQ(alerted(m, "abcbc"), (Pieces{"bcbc"}));            // touching occurrences merge
  EXPECT_EQ(alerted(m, "nothing here"), Pieces{});
  EXPECT_TRUE(m.matches("DRAGON"));
  EXPECT_FALSE(m.matches("drag on"));
  EXPECT_FALSE(m.matches("a  b"));  // a blank word was left out
}

TEST(KeywordMatcher, WithoutWordsNothingMatches) {
  // A soft hyphen folds to nothing, so a word made only of it is dropped like an empty one.
  for (const KeywordMatcher& m : {KeywordMatcher(), KeywordMatcher({"", "\u00AD"})}) {
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.matches("anything"));
    EXPECT_TRUE(m.find_in("anything").empty());
  }
}

TEST(KeywordMatcher, ManyWordsFindTheSameAsEachAlone) {
  std::vector<std::string> words;
  // i = 1, 9 and 10 give the words for 7, 63 and 70, which the text contains in other widths and
  // cases. word8 in the text is near them but on no list.
  for (int i = 0; i < 40; ++i) words.push_back("word" + std::to_string(i * 7) + (i % 2 ? "ｶﾞ" : "ａ"));
  const KeywordMatcher all(words);
  const std::string text = "x word63ｶﾞ y WORD70Ａ z word7ガ word8";
  std::vector<TextSpan> expected;
  for (const std::string& w : words)
    for (const TextSpan& s : KeywordMatcher({w}).find_in(text)) expected.push_back(s);
  // The spans were gathered in word order, with 7 before 63, while find_in() reports them in text
  // order. None of them touch, so merging cannot make the two sides differ.
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.begin < b.begin; });
  EXPECT_EQ(all.find_in(text), expected);
  // Keeps the comparison above from passing with nothing found on either side.
  EXPECT_EQ(expected.size(), 3u);
}

}  // namespace
}  // namespace zolva
