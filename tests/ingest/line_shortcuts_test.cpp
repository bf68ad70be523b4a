// The scanner's shortcut for the usual line against the general scanner, and
// parsing into a reused entry against parsing into a new one: a shortcut that
// takes a line it should have left alone changes what the viewer shows.
#include <gtest/gtest.h>

#include <string>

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
  };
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
  }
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

}  // namespace
}  // namespace zolva
