/*
 * Checks how one line of an HTML chat log becomes an entry of time text, colour, message and a
 * count of seconds, and which lines yield no entry. The tests for parsing and stripping walk
 * tables of input and expected result, where an empty optional means that nothing may be read.
 * Whole lines come first, mostly built by one helper, then lines of about a megabyte. After them
 * the reading of the seconds, the removal of tags and the log's file name are tested on their own,
 * so a failure there helps explain one in the whole lines.
 */
#include "ingest/entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/entry_printer.h"

namespace zolva {
namespace {

// Puts its arguments in unescaped, so a case can carry tags, character references or an empty
// colour. The first element is fixed to white, which the parser demands; cases that need another
// first colour, other quotes or extra attributes spell out the line themselves.
std::string line(const std::string& time, const std::string& color, const std::string& message) {
  return "<font color=\"white\">" + time + "</font> <font color=\"" + color + "\">" + message + "</font><br>";
}

struct LineCase {
  const char* what;
  std::string line;
  // Empty when the line must be refused. That differs from an entry whose seconds are empty: a
  // bracketed time in an unknown form still gives an entry.
  std::optional<Entry> entry;
};

// The time text is kept as written, brackets and blanks included, while the colour is lower-cased
// and the message trimmed at its ends only. Tags must go before references are decoded: an escaped
// i tag then survives as literal text, whereas the other order would strip it too and leave just
// x.
TEST(ParseEntryLine, ChatLines) {
  // 21 * 3600 + 5 * 60 + 9 = 75909, the seconds expected wherever this time is used.
  const std::string t = "[ 21時 05分 09秒 ]";
  const LineCase cases[] = {
      {"typical line", line(t, "#ff64ff", "プレイヤー名 : こんにちは &amp; よろしく"),
       Entry{t, "#ff64ff", "プレイヤー名 : こんにちは & よろしく", 75909}},
      {"colour is lower-cased", line(t, "#FF64FF", "x"), Entry{t, "#ff64ff", "x", 75909}},
      {"tags and attribute names in any case",
       "<FONT Color=\"WHITE\">" + t + "</Font><FONT COLOR=\"#AbCdEf\">x</FONT>",
       Entry{t, "#abcdef", "x", 75909}},
      {"missing closing tag", "<font color=\"white\">" + t + "</font> <font color=\"#ffffff\">x<br>",
       std::nullopt},
      {"single quotes", "<font color='white'>" + t + "</font> <font color='#ffffff'>x</font>", std::nullopt},
      {"reference to < stays literal", line(t, "#ffffff", "a &lt;b&gt; c"),
       Entry{t, "#ffffff", "a <b> c", 75909}},
      {"markup removed before references", line(t, "#ffffff", "<b>x</b>&lt;i&gt;"),
       Entry{t, "#ffffff", "x<i>", 75909}},
      {"time without blanks", line("[01時02分03秒]", "#ffffff", "x"),
       Entry{"[01時02分03秒]", "#ffffff", "x", 3723}},
      {"time with blanks", line("[ 1時 2分 3秒 ]", "#ffffff", "x"),
       Entry{"[ 1時 2分 3秒 ]", "#ffffff", "x", 3723}},
      {"full-width digits", line("[２１時０５分０９秒]", "#ffffff", "x"),
       Entry{"[２１時０５分０９秒]", "#ffffff", "x", 75909}},
      {"other time form", line("[21:05:09]", "#ffffff", "x"),
       Entry{"[21:05:09]", "#ffffff", "x", std::nullopt}},
      {"markup-only message", line(t, "#ffffff", "<img src=\"a.png\"><br>"), Entry{t, "#ffffff", "", 75909}},
      {"ideographic spaces trimmed", line(t, "#ffffff", "\xE3\x80\x80 hi \xE3\x80\x80"),
       Entry{t, "#ffffff", "hi", 75909}},
      {"kana and ideographic punctuation at the ends stay",
       line(t, "#ffffff", "\xE3\x80\x81\xE3\x81\x82\xE3\x80\x80\xE3\x80\x80x\xE3\x80\x82"),
       Entry{t, "#ffffff", "\xE3\x80\x81\xE3\x81\x82\xE3\x80\x80\xE3\x80\x80x\xE3\x80\x82", 75909}},
      {"other spaces at the ends go",
       line(t, "#ffffff", "\xE2\x80\x83\xC2\xA0\xE1\x9A\x80x\xE2\x80\xAF\xE3\x80\x80"),
       Entry{t, "#ffffff", "x", 75909}},
      {"first pair counts", line(t, "#111111", "a") + line("[1時2分3秒]", "#222222", "b"),
       Entry{t, "#111111", "a", 75909}},
      {"text around is ignored", "junk" + line(t, "#ffffff", "x") + "trailer",
       Entry{t, "#ffffff", "x", 75909}},
      {"white space between the elements",
       "<font color=\"white\">\t" + t + " \xE3\x80\x80</font>\r\n<font color=\"#1\">x</font>",
       Entry{t, "#1", "x", 75909}},
      {"empty colour", line(t, "", "x"), std::nullopt},
      {"empty brackets", line("[]", "#ffffff", "x"), std::nullopt},
      {"no brackets", line("21時", "#ffffff", "x"), std::nullopt},
      {"first element not white", "<font color=\"red\">" + t + "</font><font color=\"#1\">x</font>",
       std::nullopt},
      {"attributes around the colour",
       "<font size=2 color=\"white\" face=x>" + t +
           "</font><font face=\"y\" color=\"#123\" size=\"2\">x</font>",
       Entry{t, "#123", "x", 75909}},
      {"html head", "<html><head><meta charset=\"utf-8\"></head><body>", std::nullopt},
      {"empty line", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_entry_line(c.line), c.entry) << c.what;
}

// Size must not change the result. There is no time limit here, but a parser that rescanned the
// rest of the line from each of the 40000 openings would take billions of steps, and the test
// would visibly hang.
TEST(ParseEntryLine, HostileMegabyteLines) {
  const std::string t = "[1時2分3秒]";
  const std::string good = line(t, "#abcdef", "ok");
  struct Hostile {
    const char* what;
    std::string text;
    std::optional<Entry> entry;
  };
  // Each round adds a 20-character tag and one bracket, about 840 KB in all, with no closing
  // bracket anywhere. When a good line follows, the time text starts right after the first tag,
  // hence the substr(20) in the expected entry, and its seconds come from the innermost bracket:
  // 3600 + 120 + 3 = 3723.
  std::string opens;
  for (int i = 0; i < 40000; ++i) opens += "<font color=\"white\">[";
  // The second tag is left open, so that one case can close it and the other can end inside it.
  std::string colors = "<font color=\"white\">" + t + "</font><font";
  for (int i = 0; i < 100000; ++i) colors += " color=\"x\"";
  const Hostile cases[] = {
      // The first "[" runs to the first "]": one huge time text.
      {"repeated openings, then a line", opens + good,
       Entry{opens.substr(20) + "<font color=\"white\">" + t, "#abcdef", "ok", 3723}},
      {"repeated openings, no line", opens, std::nullopt},
      {"missing closing tag",
       "<font color=\"white\">" + t + "</font><font color=\"#1\">" + std::string(1 << 20, 'x'), std::nullopt},
      {"many colour attributes", colors + ">m</font>", Entry{t, "x", "m", 3723}},
      {"many colour attributes, open tag", colors, std::nullopt},
      {"long white space",
       "<font color=\"white\">" + std::string(1 << 20, ' ') + t + "</font><font color=\"#1\">x</font>",
       Entry{t, "#1", "x", 3723}},
      {"many brackets",
       "<font color=\"white\">" + std::string(1 << 20, '[') + "]</font><font color=\"#1\">x</font>",
       Entry{std::string(1 << 20, '[') + "]", "#1", "x", std::nullopt}},
      {"many tags in the message",
       line(t, "#1",
            [] {
              // 100000 tags and as many references: once the tags are gone and the references
              // decoded, one ampersand is left of each round.
              std::string m;
              for (int i = 0; i < 100000; ++i) m += "<b>&amp;";
              return m;
            }()),
       Entry{t, "#1", std::string(100000, '&'), 3723}},
  };
  // Compared whole, so a failure does not print a megabyte.
  for (const auto& c : cases) EXPECT_TRUE(parse_entry_line(c.text) == c.entry) << c.what;
}

// The time is searched for anywhere in the text and the first complete one counts. Fields have no
// upper limit, so 99 minutes pass, but hours too large for 64 bits give nothing. Digits of several
// scripts may mix within a number. The case with the simplified hour sign fails for that sign, not
// for its Arabic-Indic digit, as the case after it shows.
TEST(ParseHmsSeconds, Forms) {
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"[ 1時 2分 3秒 ]", 3723},
      {"[99時99分99秒]", 99 * 3600 + 99 * 60 + 99},
      {"x [1時2分3秒] y", 3723},
      {"[[1時2分3秒]", 3723},
      {"[\xE3\x80\x80"
       "1時\xE3\x80\x80"
       "2分3秒\xE3\x80\x80]",
       3723},
      {"[١时2分3秒]", std::nullopt},
      {"[١時٢分٣秒]", 3723},  // Arabic-Indic digits
      {"[1時2分]", std::nullopt},
      {"[時2分3秒]", std::nullopt},
      {"[1時2分3秒", std::nullopt},
      {"[99999999999999999999時0分0秒]", std::nullopt},
      {"", std::nullopt},
      // Near the game's own form, which has a shortcut of its own.
      {"[ 12時 34分 56秒 ]", 12 * 3600 + 34 * 60 + 56},
      {"[12345678時0分1秒]", 12345678LL * 3600 + 1},
      {"[123456789時0分1秒]", 123456789LL * 3600 + 1},
      {"[1１時2分3秒]", 11 * 3600 + 123},
      {"[\t1時2分3秒]", 3723},
      {"[ 1時 2分 3秒 x]", std::nullopt},
      {"[ 1時 2分 3秒 ]x [4時5分6秒]", 3723},
      {"[ 1時 2分 3秒 ] ", 3723},
      {"[ 1 時 2 分 3 秒 ]", 3723},
      {"[1時2分3秒4秒]", std::nullopt},
      {"[ 1時 2分 3\xE7\xA7]", std::nullopt},
      // The game's exact width, with something off in one place.
      {"[ 08時 02分 46秒 ]", 8 * 3600 + 2 * 60 + 46},
      {"[ 0a時 02分 46秒 ]", std::nullopt},
      {"[\t08時 02分 46秒 ]", 8 * 3600 + 2 * 60 + 46},
      {"[ 08時 02分 46秒\t]", 8 * 3600 + 2 * 60 + 46},
      {"[ 08時 02秒 46分 ]", std::nullopt},
      {"[ 08時 02分 46秒 x", std::nullopt},
      // Bytes that agree with the form in their upper half only.
      {"[ 08時 0:分 46秒 ]", std::nullopt},
      {"[ 08時 02分 4?秒 ]", std::nullopt},
      {"[ 08\xE6\x99\x83 02分 46秒 ]", std::nullopt},
      {"[ 08時 02分 46\xE7\xA7\x93 ]", std::nullopt},
      {"[ 08時 02分 46秒 }", std::nullopt},
      {"{ 08時 02分 46秒 ]", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hms_seconds(c.text), c.seconds) << c.text;
}

// A tag runs from an opening bracket to the next closing one, across line feeds and further
// opening brackets, and needs at least one character between them. So an empty pair stays, while
// in the last case the second opening bracket is that character and the whole text goes.
TEST(StripTags, RemovesEveryTag) {
  const struct {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"<b>x</b>", "x"}, {"a<>b", "a<>b"},   {"a<<b>c", "ac"}, {"a<b", "a<b"},
      {"<a\nb>c", "c"},  {"x > y", "x > y"}, {"<>>", "<>>"},   {"<<>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_tags(c.text), c.stripped) << c.text;
}

TEST(ChatLogFileName, PadsTheDate) {
  EXPECT_EQ(chat_log_file_name(2024, 3, 7), "ZolvaChatLog_2024_03_07.html");
  EXPECT_EQ(chat_log_file_name(2024, 12, 31), "ZolvaChatLog_2024_12_31.html");
  // Only the length is compared, since the date changes from run to run; a month or day without
  // its leading zero would make the name shorter.
  EXPECT_EQ(today_chat_log_file_name().size(), std::string("ZolvaChatLog_2024_03_07.html").size());
}

}  // namespace
}  // namespace zolva
