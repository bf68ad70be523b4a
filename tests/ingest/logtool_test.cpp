// zolva-logtool parse and follow, run as a separate process.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/json_file.h"
#include "core/zolva_version.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

// The path comes from the build as a macro, and each test below starts that binary as a child
// process, so only its output and exit status are checked.
const std::string kTool = ZOLVA_LOGTOOL_PATH;

// Color and message go in raw, so a caller writes references such as &amp;amp; itself and must
// keep line feeds out of the message. The space between the two font elements is part of the line
// shape under test.
std::string chat(const std::string& color, const std::string& message) {
  return "<font color=\"white\">[ 21時 05分 09秒 ]</font> <font color=\"" + color + "\">" + message +
         "</font><br>";
}

// Covers what the tool does to a line on its way to JSON: the colour comes out in lower case, the
// reference is decoded before the quotes are escaped, and a line that is no chat line, here the
// html tag, prints nothing.
TEST(LogtoolParse, PrintsOneObjectPerChatLine) {
  test::TempDir dir;
  // The last line has no line feed and must still be printed. Its time, [21:05], lacks the hour,
  // minute and second units, so the seconds are null while the text of the time is kept.
  const auto first =
      dir.write("a.html", "<html>\r\n" + chat("#FF64FF", "こんにちは &amp; \"よろしく\"") + "\r\n" +
                              "<font color=\"white\">[21:05]</font><font color=\"#1\">x</font>");
  // Code page 932 throughout, as the game's older clients write.
  const auto second =
      dir.write("b.html", "<font color=\"white\">[21\x8E\x9E]</font><font color=\"#2\">\x82\xA0</font>\n");
  // The dash stands for standard input. It sits between the two files so that the expected output
  // also proves that inputs are read in argument order.
  const auto r =
      test::run_process({kTool, "parse", first.string(), "-", second.string()}, chat("#3", "stdin") + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"bracket_time\": \"[ 21時 05分 09秒 ]\", \"color\": \"#ff64ff\", \"message\": \"こんにちは & "
            "\\\"よろしく\\\"\", "
            "\"sec_of_day\": 75909}\n"
            "{\"bracket_time\": \"[21:05]\", \"color\": \"#1\", \"message\": \"x\", \"sec_of_day\": null}\n"
            "{\"bracket_time\": \"[ 21時 05分 09秒 ]\", \"color\": \"#3\", \"message\": \"stdin\", "
            "\"sec_of_day\": 75909}\n"
            "{\"bracket_time\": \"[21時]\", \"color\": \"#2\", \"message\": \"あ\", \"sec_of_day\": null}\n");
  EXPECT_EQ(r.err, "");
}

TEST(LogtoolParse, LongAndEscapedMessagesAndEveryWidthOfSecondsAreWhatTheLibraryWrites) {
  // The writer takes strings in pieces of 16 KiB: escapes on both sides of
  // a piece's end, and a message whose escapes outgrow the output's buffer.
  std::string messages[] = {
      std::string(16380, 'a') + "\"\\\x01\t\"\\b",
      std::string(16384, 'a') + "\x1b",
      "\xE3\x81\x82" + std::string(16382, 'a') + "\xE3\x81\x82\"",
      std::string(100000, '\x01'),
      "\x01",
  };
  std::string log;
  std::string expected;
  for (const std::string& message : messages) {
    log += chat("#1", message) + "\n";
    expected +=
        "{\"bracket_time\": \"[ 21時 05分 09秒 ]\", \"color\": \"#1\", \"message\": " + Json(message).dump() +
        ", \"sec_of_day\": 75909}\n";
  }
  // Seconds of every width, and past the day.
  const std::pair<std::string, std::string> times[] = {
      {"[ 00時 00分 00秒 ]", "0"},      {"[ 00時 00分 09秒 ]", "9"},      {"[ 00時 01分 05秒 ]", "65"},
      {"[ 00時 16分 40秒 ]", "1000"},   {"[ 02時 46分 40秒 ]", "10000"},  {"[ 23時 59分 59秒 ]", "86399"},
      {"[ 27時 46分 40秒 ]", "100000"}, {"[99999時0分0秒]", "359996400"}, {"[0時0分-1秒]", "null"},
  };
  // Hours are not wrapped at a day: 27時 46分 40秒 is 97200 + 2760 + 40 = 100000. A negative second
  // makes the whole value null. The time is pasted unescaped into the expected JSON, so no entry
  // may hold a quote, backslash or control character.
  for (const auto& [time, seconds] : times) {
    log += "<font color=\"white\">" + time + "</font><font color=\"#2\">t</font>\n";
    expected += "{\"bracket_time\": \"" + time +
                "\", \"color\": \"#2\", \"message\": \"t\", \"sec_of_day\": " + seconds + "}\n";
  }
  test::TempDir dir;
  const auto r = test::run_process({kTool, "parse", dir.write("a.html", log).string()}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == expected);  // megabytes: no dump of the difference
}

TEST(LogtoolParse, WhatNeedsAnEscapeIsEscapedInLinesOfTheGamesOwnShape) {
  // Lines as the game writes them are copied without an escape pass when
  // nothing in them needs one: each field in turn holds something that does.
  struct Case {
    // The fields go raw into the log but through Json into the expected text. The colour must
    // therefore already be in lower case, and the message must be free of markup and references,
    // or the tool's output would differ for reasons other than escaping.
    std::string time, color, message;
    std::string seconds;  // as printed
  };
  const std::string game_time = "[ 21時 05分 09秒 ]";
  // The backslash after 15 characters is byte 16 and the tab after 16 characters is byte 17, so
  // the two fall on either side of a 16-byte edge. 0x7f needs no escape in JSON, but the 0x01
  // right behind it does. A backslash or quotes among the digits of a time also cost it its
  // seconds, hence null.
  const Case cases[] = {
      {game_time, "#64ff80", "ソラ : ありがとう！", "75909"},
      {game_time, "#64ff80", "say \"hi\"", "75909"},
      {game_time, "#64ff80", "0123456789abcde\\", "75909"},
      {game_time, "#64ff80",
       "0123456789abcdef\t0123456789abcdef\x1f"
       "end",
       "75909"},
      {game_time, "#64ff80", std::string(200, 'a') + "\x7f\x01", "75909"},
      {game_time, "#a\\b", "x", "75909"},
      {game_time, "#\t1", "x", "75909"},
      {"[ 21時 05分 \\9秒 ]", "#1", "x", "null"},
      {"[ \"21\"時 05分 09秒 ]", "#1", "x", "null"},
  };
  std::string log;
  std::string expected;
  for (const Case& c : cases) {
    log += "<font color=\"white\">" + c.time + "</font><font color=\"" + c.color + "\">" + c.message +
           "</font><br>\n";
    expected += "{\"bracket_time\": " + Json(c.time).dump() + ", \"color\": " + Json(c.color).dump() +
                ", \"message\": " + Json(c.message).dump() + ", \"sec_of_day\": " + c.seconds + "}\n";
  }
  test::TempDir dir;
  const auto r = test::run_process({kTool, "parse", dir.write("a.html", log).string()}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST(LogtoolParse, ExitStatuses) {
  test::TempDir dir;
  const auto file = dir.write("a.html", chat("#1", "x") + "\n");
  // Status 1 is for a path that cannot be read as asked, 2 for a wrong command line, which also
  // prints the usage to stderr, and 0 for help. The follow cases have to end by themselves, as
  // nothing here sends them a signal.
  const struct {
    std::vector<std::string> args;
    int status;
    bool usage_on_stderr;
  } cases[] = {
      {{"parse", (dir.path() / "missing.html").string()}, 1, false},
      {{"parse", dir.path().string()}, 1, false},
      {{"parse", "--bogus", file.string()}, 2, true},
      {{"parse"}, 2, true},
      {{"parse", "--help"}, 0, false},
      {{"follow", "--help"}, 0, false},
      {{"follow", dir.path().string(), "--interval-ms", "soon"}, 2, true},
      {{"follow", dir.path().string(), "--bogus"}, 2, true},
      {{"follow"}, 2, true},
      {{"follow", (dir.path() / "missing").string()}, 1, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = test::run_process(argv);
    const std::string what = c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0];
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usage_on_stderr) << what << ": " << r.err;
    // A failure on a path is reported in exactly one line, counted by its line feed.
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    }
    // Help that was asked for goes to stdout; the check above has already made sure that stderr
    // holds no usage text.
    if (c.status == 0) {
      EXPECT_NE(r.out.find("usage:"), std::string::npos) << what;
    }
  }
  // A bad file among good ones: the good ones are still printed.
  const auto r = test::run_process({kTool, "parse", file.string(), (dir.path() / "missing.html").string()});
  // One unreadable file still decides the exit status, even though the other file was printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\"message\": \"x\""), std::string::npos);
}

TEST(LogtoolParse, VersionIsTheProjects) {
  const auto r = test::run_process({kTool, "--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("zolva-logtool ") + ZOLVA_VERSION + "\n");
  EXPECT_EQ(r.err, "");
}

// The stream closes on return, which flushes the bytes, so a running follower can see them at its
// next poll. Binary mode keeps line feeds as written.
void append(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << bytes;
}

// Each line is read back before the next write, so the expected order does not depend on when the
// follower polls. The switch to a newer file is announced before the first line of that file.
TEST(LogtoolFollow, PrintsNewLinesAndFileSwitches) {
  test::TempDir dir;
  const auto day1 = dir.write("ZolvaChatLog_2024_03_07.html", chat("#1", "old") + "\n");
  test::RunningProcess follow({kTool, "follow", dir.path().string(), "--interval-ms", "50"});
  EXPECT_EQ(follow.read_line(5000),
            "{\"bracket_time\": \"[ 21時 05分 09秒 ]\", \"color\": \"#1\", \"message\": \"old\", "
            "\"sec_of_day\": 75909, "
            "\"file\": \"ZolvaChatLog_2024_03_07.html\"}");
  append(day1, chat("#1", "new") + "\n");
  EXPECT_NE(follow.read_line(5000).find("\"message\": \"new\""), std::string::npos);
  dir.write("ZolvaChatLog_2024_03_08.html", chat("#2", "next day") + "\n");
  EXPECT_EQ(follow.read_line(5000), "{\"event\": \"switched\", \"file\": \"ZolvaChatLog_2024_03_08.html\"}");
  EXPECT_NE(follow.read_line(5000).find("\"message\": \"next day\""), std::string::npos);
  EXPECT_EQ(follow.stop(SIGTERM), 0);
}

// The interval is the largest signed 64-bit number. Added to a clock reading without a cap it
// would overflow, and a deadline in the past would make the follower poll without pause.
TEST(LogtoolFollow, HugeIntervalWaitsInsteadOfSpinning) {
  test::TempDir dir;
  const auto day1 = dir.write("ZolvaChatLog_2024_03_07.html", chat("#1", "old") + "\n");
  test::RunningProcess follow({kTool, "follow", dir.path().string(), "--interval-ms", "9223372036854775807"});
  // Seeing the old line proves that the first poll is over, so the line appended next falls into
  // the long wait.
  EXPECT_NE(follow.read_line(5000).find("\"message\": \"old\""), std::string::npos);
  append(day1, chat("#1", "new") + "\n");
  // The next poll is days away, not due at once.
  EXPECT_EQ(follow.read_line(700), "");
  // The signal has to end the wait early; the follower still exits with 0.
  EXPECT_EQ(follow.stop(SIGTERM), 0);
}

TEST(LogtoolFollow, FromEndSkipsWhatIsThere) {
  test::TempDir dir;
  const auto day1 = dir.write("ZolvaChatLog_2024_03_07.html", chat("#1", "old") + "\n");
  test::RunningProcess follow({kTool, "follow", dir.path().string(), "--from-end", "--interval-ms", "50"});
  // Lines appended until the follower shows one: the first it shows is new.
  std::string first;
  // Nothing tells the test when the follower has noted the end of the file, and a line written
  // before that moment is rightly skipped. One probe could be lost that way, so up to 50 are
  // written. If the old content were shown, first would hold "old" and the check below would fail,
  // as it would if nothing came at all.
  for (int i = 0; i < 50 && first.empty(); ++i) {
    append(day1, chat("#1", "probe") + "\n");
    first = follow.read_line(100);
  }
  EXPECT_NE(first.find("\"message\": \"probe\""), std::string::npos) << first;
  EXPECT_EQ(follow.stop(SIGINT), 0);
}

}  // namespace
}  // namespace zolva
