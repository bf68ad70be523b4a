/*
 * Builds small TriggerSets in memory and checks what they report for one log line at a time, with
 * no files or windows. The two builders give a trigger with its show action on, line() supplies
 * the context with defaults, and match() turns both into firings that carry expanded texts. Where
 * only the choice of triggers matters, fired() reduces the firings to list positions, so the
 * expected numbers are indexes into the list given to the set. Other tests call expand_template
 * and trigger_shown_text directly, or ask active() and problem() why a trigger was left out.
 */
#include "triggers/trigger_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_text.h"
#include "triggers/trigger_text.h"

namespace zolva {
namespace {

// The default template {0} shows the matched text itself, so a test can see what part of the line
// was taken.
Trigger words_trigger(std::vector<std::string> words, std::string show = "{0}") {
  Trigger t;
  t.name = "w";
  t.kind = Trigger::MatchKind::words;
  t.words = std::move(words);
  t.show.on = true;
  t.show.text = std::move(show);
  return t;
}

// Tests that only look at which triggers fire or stay off pass an empty show text.
Trigger regex_trigger(std::string pattern, std::string show) {
  Trigger t;
  t.name = "r";
  t.kind = Trigger::MatchKind::regex;
  t.pattern = std::move(pattern);
  t.show.on = true;
  t.show.text = std::move(show);
  return t;
}

LineContext line(std::string_view shown, std::string_view color = "#ffffff",
                 std::string_view character = "Alice", std::string_view time = "[ 12時 34分 56秒 ]") {
  return {shown, color, character, time};
}

// Keeps the order and any repeats that match() returns, so comparing with a plain list also checks
// the firing order and that a trigger fires once.
std::vector<std::size_t> fired(const TriggerSet& set, const LineContext& l) {
  std::vector<std::size_t> out;
  for (const Firing& f : set.match(l)) out.push_back(f.trigger);
  return out;
}

TEST(TriggerTemplate, ExpandsKnownKeysAndLeavesTheRest) {
  TemplateValues v;
  v.groups = {"whole", "one", ""};
  v.names = {{"who", 1}, {"gone", 2}};
  v.character = "Alice";
  v.time = "[ 1時 ]";
  // Names hold an index into groups: {who} goes through 1 to "one", and {gone} through 2 to the
  // empty capture. In "{{1}}" the outer braces belong to no key, so they stay and only the inner
  // {1} is replaced.
  struct Case {
    const char* tmpl;
    const char* want;
  } cases[] = {
      {"{0}/{1}/{2}", "whole/one/"},  // a capture that took no part is empty
      {"{who}:{gone}.", "one:."},
      {"{character} {time}", "Alice [ 1時 ]"},
      {"{3}{9}", "{3}{9}"},  // beyond the pattern's groups: text
      {"{x} {} {", "{x} {} {"},
      {"{{1}}", "{one}"},
      {"}{1", "}{1"},
      {"日本語{1}日本語", "日本語one日本語"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand_template(c.tmpl, v), c.want) << c.tmpl;
}

TEST(TriggerTemplate, CutsLongResultsAtACharacterBoundary) {
  TemplateValues v;
  // With the leading "x", the capture ends at offset 4090, "あ" takes 4091 to 4093 and "い" 4094 to
  // 4096. Changing either length moves the cut off the middle of a character and the test loses
  // its point.
  const std::string capture(4090, 'a');  // the cut falls inside "い"
  v.groups = {"", capture, "あいう"};
  std::string tmpl = "x";
  std::string whole = "x";
  for (int i = 0; i < 4; ++i) {
    tmpl += "{1}{2}";
    whole += capture + "あいう";
  }
  const std::string out = expand_template(tmpl, v);
  EXPECT_LE(out.size(), kMaxExpandedTextBytes);
  // These characters take three bytes, so stepping back to a boundary gives up two bytes at most.
  // A result shorter than that means more was dropped than needed.
  EXPECT_GT(out.size(), kMaxExpandedTextBytes - 3);
  EXPECT_TRUE(whole.starts_with(out));
  // The cut falls before a character's first byte, never inside one.
  EXPECT_NE(static_cast<unsigned char>(whole[out.size()]) & 0xC0, 0x80);
}

TEST(TriggerEngine, WordsIgnoreLetterCaseAndWidth) {
  // Folding has to apply to the triggers' words as well as to the line: the second word is
  // full-width and the third half-width. "ﾎﾞ" is two characters that fold into the single "ボ", so
  // lengths change too.
  const TriggerSet set(
      {words_trigger({"ボス"}), words_trigger({"ｄｒａｇｏｎ"}), words_trigger({"ﾎﾞｽ出現"})});
  struct Case {
    const char* shown;
    std::vector<std::size_t> want;
  } cases[] = {
      {"ボスが来た", {0}},       {"ﾎﾞｽ出現！", {0, 2}},  // half-width kana fold into the full-width word
      {"A DRAGON appears", {1}}, {"DrAgOn", {1}},       {"なにもない", {}}, {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fired(set, line(c.shown)), c.want) << c.shown;
}

TEST(TriggerEngine, WordMatchShowsTheShownCharacters) {
  const TriggerSet set({words_trigger({"dragon"}, "[{0}] {character} {time}")});
  const auto f = set.match(line("ＤＲＡＧＯＮが出た"));
  ASSERT_EQ(f.size(), 1u);
  // The match is found through folding, yet {0} is cut from the line as shown: 18 bytes of
  // full-width letters for a six-byte word. Positions in folded text can't be used on the shown
  // text unchanged.
  EXPECT_EQ(f[0].show_text, "[ＤＲＡＧＯＮ] Alice [ 12時 34分 56秒 ]");
}

TEST(TriggerEngine, OverlappingWordsOfManyTriggersAllFire) {
  // "he" inside "she", "hers": every trigger whose word occurs fires once.
  const TriggerSet set(
      {words_trigger({"he"}), words_trigger({"she"}), words_trigger({"hers", "x"}), words_trigger({"his"})});
  // In "ushers", "she" and "he" end on the same letter and "hers" starts inside both, so a search
  // that stops at the first or longest hit would lose some. The result is in list order, not in
  // the order found.
  EXPECT_EQ(fired(set, line("ushers")), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(TriggerEngine, PatternCapturesNumberedAndNamed) {
  const TriggerSet set(
      {regex_trigger(R"((?P<who>\S+) から (\d+) ダメージ(?:(痛い))?)", "{who}/{2}/{3}/{0}")});
  const auto f = set.match(line("ゴブリン から 42 ダメージ"));
  ASSERT_EQ(f.size(), 1u);
  // A named group is numbered too, so {who} is group 1 and the damage is {2}. The optional third
  // group took no part and leaves nothing between the slashes.
  EXPECT_EQ(f[0].show_text, "ゴブリン/42//ゴブリン から 42 ダメージ");
}

TEST(TriggerEngine, EveryActionTextIsExpanded) {
  Trigger t = regex_trigger(R"((\S+)が湧いた)", "show {1}");
  t.timer.on = true;
  t.timer.name = "湧き {1}";
  t.timer.text = "次の{1}";
  t.timer.warn_text = "{1}まもなく";
  t.speak.on = true;
  t.speak.text = "{1}です";
  t.ends_timers = {"待ち {1}"};
  const auto f = TriggerSet({t}).match(line("ドラゴンが湧いた"));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].show_text, "show ドラゴン");
  EXPECT_EQ(f[0].timer_name, "湧き ドラゴン");
  EXPECT_EQ(f[0].timer_text, "次のドラゴン");
  EXPECT_EQ(f[0].timer_warn_text, "ドラゴンまもなく");
  EXPECT_EQ(f[0].speak_text, "ドラゴンです");
  EXPECT_EQ(f[0].ended_timers, std::vector<std::string>{"待ち ドラゴン"});
}

TEST(TriggerEngine, TextsFromTheFileAreShownLikeChat) {
  // A shared file's template cannot start lines of its own or turn text round.
  Trigger t = words_trigger({"x"}, "a\nb\u202Ec");
  t.speak = {true, "\x1b[2J"};
  const auto f = TriggerSet({t}).match(line("x"));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].show_text, display_text("a\nb\u202Ec"));
  // Checked apart from display_text, since the comparison above would also pass if that function
  // let the line break through.
  EXPECT_EQ(f[0].show_text.find('\n'), std::string::npos);
  EXPECT_EQ(f[0].speak_text, "␛[2J");
}

TEST(TriggerEngine, BadPatternsKeepTheirTriggerOffWithTheEngineMessage) {
  const std::string huge(kMaxTriggerPatternBytes + 1, 'a');
  const TriggerSet set({regex_trigger("(unclosed", ""), regex_trigger("", ""), regex_trigger(huge, ""),
                        regex_trigger("a{1000}{1000}", ""), regex_trigger("ok", ""),
                        words_trigger({" ", ""})});
  EXPECT_FALSE(set.active(0));
  EXPECT_NE(set.problem(0).find("missing )"), std::string::npos) << set.problem(0);
  EXPECT_EQ(set.problem(0), check_trigger_pattern("(unclosed"));
  // An empty pattern would match any line, so it is refused rather than compiled.
  EXPECT_FALSE(set.active(1));
  EXPECT_FALSE(set.problem(1).empty());
  EXPECT_FALSE(set.active(2));
  EXPECT_FALSE(set.problem(2).empty());
  EXPECT_FALSE(set.active(3));  // a program beyond the memory bound
  EXPECT_FALSE(set.problem(3).empty());
  EXPECT_TRUE(set.active(4));
  EXPECT_EQ(set.problem(4), "");
  EXPECT_FALSE(set.active(5));  // no words at all
  EXPECT_FALSE(set.problem(5).empty());
  // The line holds text that the refused patterns aim at, yet only index 4 fires. Triggers that
  // are off keep their place in the numbering.
  EXPECT_EQ(fired(set, line("ok (unclosed aaaa")), std::vector<std::size_t>{4});
  EXPECT_EQ(check_trigger_pattern("a+b"), "");
}

TEST(TriggerEngine, DisabledTriggersNeitherFireNorComplain) {
  Trigger off = words_trigger({"boss"});
  off.enabled = false;
  Trigger bad = regex_trigger("(", "");
  bad.enabled = false;
  const TriggerSet set({off, bad, words_trigger({"boss"})});
  EXPECT_EQ(fired(set, line("boss")), std::vector<std::size_t>{2});
  // The pattern "(" is broken, but a disabled trigger reports no problem.
  EXPECT_EQ(set.problem(1), "");
}

TEST(TriggerEngine, FiltersOnColourAndCharacter) {
  Trigger by_color = words_trigger({"hi"});
  by_color.color_filter = "#C896C8";
  Trigger by_char = regex_trigger("hi", "");
  by_char.character_filter = "Bob";
  const TriggerSet set({by_color, by_char});
  // The filter is written in capitals and the line's colour in small letters, so the comparison
  // must ignore letter case.
  EXPECT_EQ(fired(set, line("hi", "#c896c8", "Alice")), std::vector<std::size_t>{0});
  EXPECT_EQ(fired(set, line("hi", "#ffffff", "Bob")), std::vector<std::size_t>{1});
  EXPECT_EQ(fired(set, line("hi", "#C896C8", "Bob")), (std::vector<std::size_t>{0, 1}));
  // An unknown character, given as an empty name, doesn't pass a character filter.
  EXPECT_EQ(fired(set, line("hi", "#ffffff", "")), std::vector<std::size_t>{});
}

TEST(TriggerEngine, ManyPatternsAndWordsTogetherFireInListOrder) {
  std::vector<Trigger> ts;
  for (int i = 0; i < 100; ++i) {
    ts.push_back(regex_trigger("p" + std::to_string(i) + R"(\b)", "{0}"));
    ts.push_back(words_trigger({"w" + std::to_string(i) + "#"}));
  }
  const TriggerSet set(std::move(ts));
  // Pattern i sits at 2i and word i at 2i+1, so w7#, p13 and w99# give 15, 26 and 199. The \b
  // keeps p1 from firing on "p13", and the # keeps w9 from firing on "w99#". Words and patterns
  // must come out merged by index, not one kind after the other.
  EXPECT_EQ(fired(set, line("w7# p13 p130 w99#")), (std::vector<std::size_t>{15, 26, 199}));
  std::vector<Firing> out;
  EXPECT_EQ(set.match(line("nothing here"), out), 0u);
}

TEST(TriggerEngine, WordsBeyondTheIndexBudgetKeepTheirTriggerOff) {
  // Each trigger brings words of 4000 distinct bytes: the first several fit,
  // the rest are off with a reason rather than growing the table without end.
  std::vector<Trigger> ts;
  for (int i = 0; i < 20; ++i) {
    std::vector<std::string> words;
    for (int w = 0; w < 20; ++w)
      words.push_back("w" + std::to_string(i) + "_" + std::to_string(w) + std::string(190, 'x'));
    ts.push_back(words_trigger(words));
  }
  // Placed after the refused word triggers to show that a full word index doesn't keep a later
  // pattern from working.
  ts.push_back(regex_trigger("still", "{0}"));
  const TriggerSet set(std::move(ts));
  // Only the first and last word triggers are checked, so the budget can change as long as one
  // fits and twenty don't.
  EXPECT_TRUE(set.active(0));
  EXPECT_FALSE(set.active(19));
  EXPECT_FALSE(set.problem(19).empty());
  EXPECT_TRUE(set.active(20));
  EXPECT_EQ(fired(set, line("w0_3" + std::string(190, 'x') + " still")), (std::vector<std::size_t>{0, 20}));
}

TEST(TriggerEngine, PatternsBeyondTheProgramBudgetKeepTheirTriggerOff) {
  // About five thousand instructions each: a file of many cannot make the
  // set hold hundreds of megabytes.
  std::vector<Trigger> ts;
  for (int i = 0; i < 50; ++i)
    ts.push_back(regex_trigger("(?:abcdefghi" + std::to_string(i % 10) + "){500}", ""));
  // Comes after the budget has turned a large pattern away: a refusal doesn't close the set to a
  // later one that still fits.
  ts.push_back(regex_trigger("small", ""));
  const TriggerSet set(std::move(ts));
  EXPECT_TRUE(set.active(0));
  EXPECT_FALSE(set.active(49));
  EXPECT_FALSE(set.problem(49).empty());
  EXPECT_TRUE(set.active(50));
}

TEST(TriggerEngine, MatchesTheShownTextOfTheMessage) {
  // A line break in a message is shown as its picture; a pattern sees that.
  std::string scratch;
  EXPECT_EQ(trigger_shown_text("a\nb", scratch), "a␊b");
  const std::string plain = "plain";
  EXPECT_EQ(trigger_shown_text(plain, scratch).data(), plain.data());  // no copy
  const TriggerSet set({regex_trigger("^a␊b$", "{0}")});
  // The scratch string outlives the match() call, so a shown text that points into it stays valid
  // while the line is matched.
  EXPECT_EQ(fired(set, line(trigger_shown_text("a\nb", scratch))), std::vector<std::size_t>{0});
}

TEST(TriggerEngine, HostilePatternsRunInLinearTime) {
  // Backtracking engines take exponential time on these; RE2 does not.
  const TriggerSet set(
      {regex_trigger("(a+)+$", "{1}"), regex_trigger("(a|aa)+b", ""), regex_trigger("(.*a){20}", "")});
  const std::string text(100000, 'a');
  // The closing "!" makes (a+)+$ fail only after the whole run of letters, the costly case for
  // backtracking. No time is measured; an exponential search would show as a test that doesn't
  // finish.
  const auto f = set.match(line(text + "!"));
  EXPECT_EQ(f.size(), 1u);  // (.*a){20} matches; the anchored two do not
}

}  // namespace
}  // namespace zolva
