// The scanner's shortcut for the usual line against the general scanner,
// parsing into a reused entry or into views against parsing into a new one,
// and the reader's per-read UTF-8 check against each line's own: a shortcut
// that takes a line it should have left alone changes what the viewer shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/utf8_check.h"
#include "ingest/entry.h"
#include "ingest/line_scanner.h"
#include "ingest/line_splitter.h"
#include "support/entry_printer.h"

namespace zolva {
namespace {

const std::string kTime = "[ 21時 05分 09秒 ]";
const std::string kHead = "<font color=\"white\">" + kTime + "</font>";

TEST(LineShortcuts, UsualShapeMeansWhatTheGeneralScannerMeans) {
  const std::string lines[] = {
      kHead + "<font color=\"#ffffff\">ソラ : こんにちは</font><br>",
      kHead + " \xE3\x80\x80<font color=\"#ffffff\">x</font>",
      kHead + "<font color=\"#ffffff\"></font>",
      kHead + "<font color=\"#ffffff\">a</FONT>b</font>",
      kHead + "<font color=\"#ffffff\">a<b>c</b></font>",
      kHead + "<font color=\"#ffffff\">a &amp; b</font>",
      kHead + "<font color=\"#ffffff\">0123456789abcdef&0123456789abcdef<</font>",
      kHead + "<font color=\"#ffffff\">0123456789abcdef0123456789abcdef</font>",
      kHead + "<font color=\"#ffffff\">0123456789abcdef\n0123456789</font>",
      // Long messages, whose close is looked for past the first few hundred
      // bytes another way: markup, a reference, a line feed and a close
      // across that edge.
      kHead + "<font color=\"#ffffff\">" + std::string(300, 'x') + "</font>",
      kHead + "<font color=\"#ffffff\">" + std::string(300, 'x') + "&amp;</font>",
      kHead + "<font color=\"#ffffff\">" + std::string(300, 'x') + "<b></font>",
      kHead + "<font color=\"#ffffff\">" + std::string(300, 'x') + "\n</font>",
      kHead + "<font color=\"#ffffff\">" + std::string(252, 'x') + "</FONT>",
      kHead + "<font color=\"#ffffff\">" + std::string(253, 'x') + "<</font>",
      kHead + "<font color=\"#ffffff\">" + std::string(300, 'x'),
      // The value holds what could start a later colour or end the tag.
      kHead + "<font color=\"xcolor=\">a\" b>c</font>",
      kHead + "<font color=\"a>b\">c</font>",
      kHead + "<font color=\"a=b\" color=\"c\">d</font>",
      kHead + "<font color=\"a\" color=\"b\">c</font>",
      kHead + "<font color=\"\">a</font>",
      kHead + "<font color=\"#1\"x>a</font>",
      kHead + "<font color=\"#1\"",
      kHead + "<font color=\"#1",
      kHead + "<font color=\"#1\">no close",
      kHead + "<font color=\"#1\">a\nb</font>",
      kHead + "<font color=\"#1\">a</fonT>",
      kHead + "<font  color=\"#1\">a</font>",
      kHead + "<FONT color=\"#1\">a</font>",
      "<font color=\"white\">[]</font><font color=\"#1\">a</font>",
      "<font color=\"white\"> []]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[x</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[x]</font ><font color=\"#1\">a</font>",
      "<font color=\"white\">[x]</font>" + kHead + "<font color=\"#1\">a</font>",
      "<font color=\"white\">[x]<font color=\"#1\">a</font>" + kHead + "<font color=\"#2\">b</font>",
      "<font color=\"white\">[x]</font><font color=\"#1\">a" + kHead + "<font color=\"#2\">b</font>",
      "<font color=\"white\" >[x]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">",
      "",
      // What a JSON writer must escape, in the message (within the first
      // block, at its edge, in the rest), and right after the close.
      kHead + "<font color=\"#1\">say \"hi\"</font>",
      kHead + "<font color=\"#1\">0123456789abcde\\</font>",
      kHead + "<font color=\"#1\">0123456789abcdef\t</font>",
      kHead + "<font color=\"#1\">a\x01b</font>",
      kHead + "<font color=\"#1\">a</font>\"\\\x01",
      // Times near the game's form: a digit that is none, a unit missing,
      // one space too many.
      "<font color=\"white\">[ 21時 05分 0:秒 ]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[ 21時 05分 0\"秒 ]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[ 21時 05分 09 ]]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[ 21時  05分 09秒 ]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[ 21時 05分 09秒 ]]</font><font color=\"#1\">a</font>",
      "<font color=\"white\">[ 21時 05分 09秒</font><font color=\"#1\">a</font>",
  };
  std::string escapes = "\"\\";
  for (char c = 0; c < 0x20; ++c) escapes.push_back(c);
  for (const std::string& line : lines) {
    const auto fast = scan_entry_line(line);
    const auto general = scan_entry_line_general(line);
    ASSERT_EQ(fast.has_value(), general.has_value()) << line;
    if (!fast) continue;
    EXPECT_EQ(fast->bracket_time, general->bracket_time) << line;
    EXPECT_EQ(fast->color, general->color) << line;
    EXPECT_EQ(fast->markup, general->markup) << line;
    if (fast->plain) {
      EXPECT_EQ(fast->markup.find_first_of("<&"), std::string_view::npos) << line;
    }
    if (fast->tag_free) {
      EXPECT_EQ(fast->markup.find('<'), std::string_view::npos) << line;
    }
    if (fast->escape_free) {
      EXPECT_TRUE(fast->plain) << line;
      EXPECT_EQ(fast->markup.find_first_of(escapes), std::string_view::npos) << line;
    }
    if (fast->game_seconds >= 0) {
      EXPECT_EQ(parse_hms_seconds(fast->bracket_time), fast->game_seconds) << line;
    }
  }
  // The usual line is known for what it is, or the shortcuts behind it never run.
  const auto usual = scan_entry_line(lines[0]);
  ASSERT_TRUE(usual);
  EXPECT_TRUE(usual->escape_free);
  EXPECT_EQ(usual->game_seconds, 21 * 3600 + 5 * 60 + 9);
}

TEST(LineShortcuts, ReusedEntryEqualsAFreshOne) {
  // Each line parsed into the entry the line before left behind.
  const std::string lines[] = {
      kHead + "<font color=\"#FFAA00\">a long message that needs the heap, &amp; a reference</font>",
      kHead + "<font color=\"#1\">x</font>",
      "<font color=\"white\">[21:05:09]</font><font color=\"#\xC3\x89\">\xE3\x80\x80 y</font>",
      "no chat line",
      "<font color=\"white\">[ 1時 2分 3秒 ]</font><font color=\"#2\">\x82\xA0</font>",  // code page 932
      "\xEF\xBB\xBF" + kHead + "<font color=\"#3\"><b>z</b></font>",
  };
  Entry reused{"[ stale ]", "#stale", "stale message", 99};
  // The meter's reading takes the same time and message, nothing else.
  Entry time_and_message = reused;
  for (const std::string& line : lines) {
    const std::optional<Entry> fresh = parse_log_line(line);
    const bool parsed = parse_log_line(line, reused);
    ASSERT_EQ(parsed, fresh.has_value()) << line;
    ASSERT_EQ(parse_log_line(line, time_and_message, EntryFields::time_and_message), parsed) << line;
    if (parsed) {
      EXPECT_EQ(reused, *fresh) << line;
      EXPECT_EQ(time_and_message, (Entry{fresh->bracket_time, "", fresh->message, std::nullopt})) << line;
    }
  }
  // A cut line, closed where the cut fell, likewise.
  const std::string cut = kHead + "<font color=\"#4\">cut &amp; short";
  const std::optional<Entry> fresh = parse_log_line(cut, true);
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(parse_log_line(cut, true, time_and_message, EntryFields::time_and_message));
  EXPECT_EQ(time_and_message, (Entry{fresh->bracket_time, "", fresh->message, std::nullopt}));
}

TEST(LineShortcuts, EntryViewsEqualAFreshEntry) {
  // One reader for all lines, so each line meets what the one before left in
  // its scratch entry; the flag claims UTF-8 only where it holds.
  struct Case {
    std::string raw;
    bool cut;
    bool utf8;
  };
  const Case cases[] = {
      {kHead + "<font color=\"#FFAA00\">a long message that needs the heap, &amp; a reference</font>", false,
       true},
      {kHead + "<font color=\"#ffaa00\">\xE3\x80\x80 plain \xE3\x80\x80</font>", false, true},
      {"<font color=\"white\">[21:05:09]</font><font color=\"#\xC3\x89\">\xE3\x80\x80 y</font>", false, true},
      {kHead + "<font color=\"#1\"><b>x</b></font>", false, false},
      {"no chat line", false, true},
      {"<font color=\"white\">[ 1時 2分 3秒 ]</font><font color=\"#2\">\x82\xA0</font>", false, false},
      {"\xEF\xBB\xBF" + kHead + "<font color=\"#3\">z</font>", false, true},
      {"\xEF\xBB\xBF" + kHead + "<font color=\"#3\">z</font>", false, false},
      {kHead + "<font color=\"#4\">cut here", true, false},
      {kHead + "<font color=\"#5\">whole</font>", true, false},
      // Each field in turn holds what JSON escapes; a reference decodes to it.
      {kHead + "<font color=\"#6\">a \"b\"</font>", false, true},
      {kHead + "<font color=\"#6\">a &quot;b&quot;</font>", false, true},
      {kHead + "<font color=\"#a\\b\">x</font>", false, true},
      {kHead + "<font color=\"#A\\B\">x</font>", false, true},
      {kHead + "<font color=\"#\x01\">x</font>", false, true},
      {"<font color=\"white\">[ \"21\" ]</font><font color=\"#7\">x</font>", false, true},
      {"<font color=\"white\">[ 21時 05分 \\9秒 ]</font><font color=\"#7\">x</font>", false, true},
  };
  std::string escapes = "\"\\";
  for (char c = 0; c < 0x20; ++c) escapes.push_back(c);
  EntryViewReader reader;
  EntryViewReader time_and_message(EntryFields::time_and_message);
  for (const Case& c : cases) {
    const std::optional<Entry> fresh = parse_log_line(c.raw, c.cut);
    EntryView view;
    const bool parsed = reader.parse(c.raw, c.cut, c.utf8, view);
    ASSERT_EQ(parsed, fresh.has_value()) << c.raw;
    EntryView partial;
    ASSERT_EQ(time_and_message.parse(c.raw, c.cut, c.utf8, partial), parsed) << c.raw;
    if (!parsed) continue;
    EXPECT_EQ(Entry({std::string(view.bracket_time), std::string(view.color), std::string(view.message),
                     view.sec_of_day}),
              *fresh)
        << c.raw;
    EXPECT_EQ(Entry({std::string(partial.bracket_time), std::string(partial.color),
                     std::string(partial.message), partial.sec_of_day}),
              (Entry{fresh->bracket_time, "", fresh->message, std::nullopt}))
        << c.raw;
    if (view.escape_free) {
      for (const std::string_view field : {view.bracket_time, view.color, view.message})
        EXPECT_EQ(field.find_first_of(escapes), std::string_view::npos) << c.raw;
    }
  }
  // The usual line needs no escape: the tool copies it as it is.
  EntryView usual;
  ASSERT_TRUE(reader.parse(cases[1].raw, false, true, usual));
  EXPECT_TRUE(usual.escape_free);
}

TEST(LineShortcuts, ReadsCheckedAsAWholeClaimOnlyWellFormedLines) {
  // Reads of a megabyte end inside characters and inside lines; lines in
  // another encoding fill the first read and all but the start of the last,
  // the one between is UTF-8 throughout.
  const std::string utf8_line = kHead + "<font color=\"#1\">\xE3\x81\x82\xE3\x81\x84 message</font>\r";
  const std::string cp932_line = kHead + "<font color=\"#2\">\x82\xA0\x82\xA2</font>";
  std::string text;
  while (text.size() < (std::size_t{3} << 20)) {
    text += utf8_line + "\n";
    const bool middle = text.size() > (std::size_t{3} << 18) && text.size() < (std::size_t{9} << 18);
    if (text.size() % 7 == 0 && !middle) text += cp932_line + "\n";
  }
  text += cp932_line;  // an unfinished last line, after the read's last line feed
  std::vector<std::string> expected;
  std::istringstream plain(text);
  ASSERT_TRUE(for_each_line(plain, [&](std::string_view line, bool) { expected.emplace_back(line); }));
  std::vector<std::string> lines;
  bool any_known = false;
  std::istringstream checked(text);
  ASSERT_TRUE(for_each_checked_line(checked, [&](std::string_view line, bool, bool utf8) {
    if (utf8) {
      EXPECT_TRUE(utf8_is_well_formed(line)) << lines.size();
    }
    any_known = any_known || utf8;
    lines.emplace_back(line);
  }));
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(any_known);  // the check per read is what spares the lines theirs
}

}  // namespace
}  // namespace zolva
