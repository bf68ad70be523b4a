// Find in one pane: matches, the current one, and following the pane as
// lines arrive and fall off without searching it again.
#include "app/chat_find.h"

#include <gtest/gtest.h>

#include "app/alert_keywords.h"
#include "app/config_keys.h"

namespace zolva {
namespace {

using Strings = std::vector<std::string>;

// The shown text of every match, "serial:text", and the current one.
Strings hits_of(const ChatFind& f, const KeptLines& lines) {
  Strings out;
  for (const FindHit& h : f.hits()) {
    const std::string& text = lines.at(h.serial).text;
    out.push_back(std::to_string(h.serial) + ":" + text.substr(h.span.begin, h.span.end - h.span.begin));
  }
  return out;
}

void add(KeptLines& lines, const std::string& text) { lines.push_back(text, 0, nullptr); }

TEST(ChatFind, FindsFoldedMatchesAndMovesBetweenThemAroundTheEnds) {
  KeptLines lines;
  for (const char* t : {"ＰＴ募集", "nothing", "pt pt", "ｐｔ!", "end"}) add(lines, t);
  ChatFind f;
  f.search("Pt", lines, /*near_serial=*/2);
  EXPECT_EQ(hits_of(f, lines), (Strings{"0:ＰＴ", "2:pt", "2:pt", "3:ｐｔ"}));
  // The last match at or before line 2.
  EXPECT_EQ(f.count_text(), "3/4");
  f.next();
  EXPECT_EQ(f.count_text(), "4/4");
  f.next();
  EXPECT_EQ(f.count_text(), "1/4");  // round to the oldest
  f.previous();
  EXPECT_EQ(f.count_text(), "4/4");
  EXPECT_EQ(f.hits_between(2, 3), (std::pair<std::size_t, std::size_t>{1, 3}));

  f.search("pt", lines, -1);  // nothing at or before: the first
  EXPECT_EQ(f.count_text(), "1/4");
  f.search("zzz", lines, 4);
  EXPECT_EQ(f.count_text(), "0/0");
  EXPECT_EQ(f.current_hit(), nullptr);
  f.next();  // nothing to move to
  f.search("", lines, 4);
  EXPECT_EQ(f.count_text(), "");
  EXPECT_FALSE(f.has_query());
}

TEST(ChatFind, FollowsLinesThatArriveAndFallOffWithoutSearchingAgain) {
  KeptLines lines;
  for (int i = 0; i < 6; ++i) add(lines, i % 2 ? "boss " + std::to_string(i) : "x");
  ChatFind f;
  f.search("BOSS", lines, 3);
  ASSERT_EQ(hits_of(f, lines), (Strings{"1:boss", "3:boss", "5:boss"}));
  ASSERT_EQ(f.count_text(), "2/3");

  // A tick: two lines arrive, the two oldest fall off.
  add(lines, "ボス boss");
  add(lines, "Boss!");
  lines.drop_front(2);
  f.update(lines);
  EXPECT_EQ(hits_of(f, lines), (Strings{"3:boss", "5:boss", "6:boss", "7:Boss"}));
  EXPECT_EQ(f.count_text(), "1/4");  // the same match, now the oldest
  EXPECT_EQ(f.current_hit()->serial, 3);
  f.update(lines);  // nothing new: nothing found twice
  EXPECT_EQ(f.count(), 4u);

  // The current match falls off: the oldest left takes over.
  lines.drop_front(2);
  f.update(lines);
  EXPECT_EQ(f.count_text(), "1/3");
  EXPECT_EQ(f.current_hit()->serial, 5);

  // Everything goes (the pane was cleared); later lines are found again.
  lines.clear();
  f.update(lines);
  EXPECT_EQ(f.count_text(), "0/0");
  add(lines, "boss again");
  f.update(lines);
  EXPECT_EQ(hits_of(f, lines), (Strings{"8:boss"}));
  EXPECT_EQ(f.count_text(), "1/1");
}

TEST(KeptLines, SerialsGoOnThroughDropsSkipsAndClears) {
  KeptLines lines;
  const KeywordMatcher words({"ドラゴン"});
  lines.push_back("[1] ﾄﾞﾗｺﾞﾝ が出た", 4, &words);
  lines.push_back("[ﾄﾞﾗｺﾞﾝ] quiet", 10, &words);  // the word only before the message
  lines.push_back("boundary ドラゴン", KeptLine::NO_MESSAGE, &words);
  EXPECT_EQ(lines[0].alert_spans, (std::vector<TextSpan>{{4, 22}}));
  EXPECT_TRUE(lines[1].alert_spans.empty());
  EXPECT_TRUE(lines[2].alert_spans.empty());
  lines.drop_front(1);
  EXPECT_EQ(lines.first_serial(), 1);
  lines.skip(5);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.first_serial(), 8);
  lines.push_back("ドラゴン", 0, nullptr);
  EXPECT_TRUE(lines.at(8).alert_spans.empty());
  lines.mark_alerts(words);
  EXPECT_EQ(lines.at(8).alert_spans, (std::vector<TextSpan>{{0, 12}}));
  EXPECT_EQ(lines.at(8).folded, "ドラゴン");
}

// ---- The stored alert words

TEST(AlertKeywords, StoredWordsAreReadTolerantly) {
  struct Case {
    const char* what;
    Json stored;
    Strings expected;
  };
  const std::string too_long(MAX_ALERT_KEYWORD_CHARS + 1, 'x');
  const std::string longest(MAX_ALERT_KEYWORD_CHARS, 'y');
  const Case cases[] = {
      {"absent", Json(), {}},
      {"not a list", Json("ドラゴン"), {}},
      {"an object", Json{{"a", "b"}}, {}},
      {"texts, trimmed", Json::array({" 紅葉 ", "Boss"}), {"紅葉", "Boss"}},
      {"other entries skipped", Json::array({1, nullptr, "ok", Json::array({"x"}), true}), {"ok"}},
      {"blank and repeated (folded) skipped",
       Json::array({"", "\u3000", "Boss", "ＢＯＳＳ", "boss"}),
       {"Boss"}},
      {"too long skipped", Json::array({too_long, longest}), {longest}},
  };
  for (const Case& c : cases) {
    Json cfg = Json::object();
    if (!c.stored.is_null()) cfg[std::string(cfgkey::ALERT_KEYWORDS)] = c.stored;
    EXPECT_EQ(cfg_alert_keywords(cfg), c.expected) << c.what;
  }
  Json many = Json::array();
  for (std::size_t i = 0; i < MAX_ALERT_KEYWORDS + 5; ++i) many.push_back("w" + std::to_string(i));
  EXPECT_EQ(cfg_alert_keywords(Json{{std::string(cfgkey::ALERT_KEYWORDS), many}}).size(), MAX_ALERT_KEYWORDS);
  EXPECT_TRUE(cfg_alert_keywords(Json::array()).empty());  // not an object at all
}

TEST(AlertKeywords, EditsSayWhatHappened) {
  Strings words;
  EXPECT_EQ(add_alert_keyword(words, "  ﾄﾞﾗｺﾞﾝ "), KeywordEdit::added);
  EXPECT_EQ(add_alert_keyword(words, "ドラゴン"), KeywordEdit::duplicate);
  EXPECT_EQ(add_alert_keyword(words, " "), KeywordEdit::blank);
  EXPECT_EQ(add_alert_keyword(words, std::string(MAX_ALERT_KEYWORD_CHARS + 1, 'a')), KeywordEdit::too_long);
  EXPECT_EQ(words, (Strings{"ﾄﾞﾗｺﾞﾝ"}));
  EXPECT_EQ(keyword_edit_message(KeywordEdit::added, " ﾄﾞﾗｺﾞﾝ"), "通知ワードに追加しました: ﾄﾞﾗｺﾞﾝ");
  EXPECT_EQ(remove_alert_keyword(words, "どらごん"), KeywordEdit::missing);  // hiragana is another word
  EXPECT_EQ(remove_alert_keyword(words, "ドラゴン"), KeywordEdit::removed);
  EXPECT_TRUE(words.empty());
  for (std::size_t i = 0; i < MAX_ALERT_KEYWORDS; ++i) add_alert_keyword(words, "w" + std::to_string(i));
  EXPECT_EQ(add_alert_keyword(words, "one more"), KeywordEdit::full);
  EXPECT_EQ(keyword_edit_message(KeywordEdit::full, ""), "通知ワードは100件までです");
}

}  // namespace
}  // namespace zolva
