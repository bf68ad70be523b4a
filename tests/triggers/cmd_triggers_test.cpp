// zolva-logtool triggers, run as a process.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

// The build supplies the program's path as a macro.
const std::string kTool = ZOLVA_LOGTOOL_PATH;

// Builds one log line: the time in a white font element, then the message in its own colour. The
// message goes in as it is, so markup characters in it would have to be escaped by the caller.
std::string chat(const std::string& time, const std::string& color, const std::string& message) {
  return "<font color=\"white\">[ " + time + " ]</font><font color=\"" + color + "\">" + message +
         "</font><br>\n";
}

// Each test gets its own temporary folder with a trigger file and a log written before it runs.
// The expected outputs below depend on both texts, so changing a trigger or a line here changes
// them too.
class CmdTriggersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two usable triggers and two faulty ones: "c" has an unclosed group in its pattern, and "d"
    // gives its words as a string where "b" has a list.
    triggers = dir.write("t.json", R"({"schema": 1, "triggers": [
      {"id": "a", "name": "耳打ち", "kind": "regex", "pattern": "^(?P<from>.+?)からの耳打ち: (.*)$", "color": "#C896C8",
       "show": {"text": "{from}: {2}", "color": "#c896c8", "size": 20, "seconds": 6},
       "speak": {"text": "{from}さんから {character}へ"}},
      {"id": "b", "name": "ボス", "words": ["ﾎﾞｽ"], "timer": {"name": "湧き", "seconds": 300, "text": "{time}",
       "warn_before_seconds": 60, "warn_text": "まもなく"}, "sound": {}, "ends_timers": ["待ち"]},
      {"id": "c", "name": "壊れた", "kind": "regex", "pattern": "(", "show": {"text": "x"}},
      {"id": "d", "name": "型違い", "words": "ボス"}
    ]})");
    // The first line fires "a" although the colour is written in other letter case there. The
    // second has fitting text but the wrong colour. The third fires "b", whose half-width word has
    // to match the full-width one. The last fires nothing.
    log = dir.write("ZolvaChatLog_2025_06_15.html",
                    chat("20時 00分 05秒", "#c896c8", "ソラからの耳打ち: やあ\x1b[2J") +
                        chat("20時 00分 06秒", "#ffffff", "ソラからの耳打ち: 色が違う") +
                        chat("20時 01分 00秒", "#ff64ff", "ＢＯＳＳ ボス湧きまであと5分") +
                        chat("20時 02分 00秒", "#ffffff", "何もない行"));
  }

  test::TempDir dir;
  std::filesystem::path triggers, log;
};

TEST_F(CmdTriggersTest, PrintsEachMatchWithItsActionsTextsEscaped) {
  const auto r = test::run_process(
      {kTool, "triggers", "--file", triggers.string(), "--character", "Alice", log.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The escape character must not reach the terminal raw: the matched line prints it as \x1B, the
  // shown text as a visible symbol. {from} is the named group and {2} the second group, counted
  // with the named one as the first. The empty "sound" object still turns the sound on, as the
  // chime.
  EXPECT_EQ(r.out,
            "[ 20時 00分 05秒 ] 耳打ち: ソラからの耳打ち: やあ\\x1B[2J\n"
            "  show: ソラ: やあ␛[2J (#c896c8, 20pt, 6s)\n"
            "  speak: ソラさんから Aliceへ\n"
            "[ 20時 01分 00秒 ] ボス: ＢＯＳＳ ボス湧きまであと5分\n"
            "  timer: 湧き 300s [ 20時 01分 00秒 ] (warning 60s before: まもなく)\n"
            "  sound: chime\n"
            "  ends timer: 待ち\n");
  // What could not be used is named, and the rest still runs.
  EXPECT_NE(r.err.find("壊れた is off: missing )"), std::string::npos) << r.err;
  // Entries are counted from 1, so "d" is the fourth. It is skipped as a whole, while "c" is
  // reported as switched off.
  EXPECT_NE(r.err.find("entry 4 (型違い) skipped: words"), std::string::npos) << r.err;
}

TEST_F(CmdTriggersTest, JsonLinesCarryTheLineAndEachActionThatIsOn) {
  const auto r = test::run_process({kTool, "triggers", "--json", "--file", triggers.string(), log.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // Without --character the {character} placeholder becomes empty, which leaves the bare space in
  // the spoken text. The "repeat" value is not in the trigger file, so "restart" is what a timer
  // gets by default. Actions that are off have no key.
  EXPECT_EQ(
      r.out,
      "{\"bracket_time\": \"[ 20時 00分 05秒 ]\", \"color\": \"#c896c8\", \"message\": "
      "\"ソラからの耳打ち: やあ\\u001b[2J\", \"trigger\": \"耳打ち\", \"trigger_id\": \"a\", \"show\": "
      "{\"text\": "
      "\"ソラ: やあ␛[2J\", \"color\": \"#c896c8\", \"size\": 20, \"seconds\": 6.0}, \"speak\": {\"text\": "
      "\"ソラさんから へ\"}}\n"
      "{\"bracket_time\": \"[ 20時 01分 00秒 ]\", \"color\": \"#ff64ff\", \"message\": \"ＢＯＳＳ "
      "ボス湧きまであと5分\", \"trigger\": \"ボス\", \"trigger_id\": \"b\", \"timer\": {\"name\": \"湧き\", "
      "\"seconds\": 300.0, \"text\": \"[ 20時 01分 00秒 ]\", \"warn_before_seconds\": 60.0, \"warn_text\": "
      "\"まもなく\", \"repeat\": \"restart\"}, \"sound\": {\"wav\": \"chime\"}, \"ends_timers\": "
      "[\"待ち\"]}\n");
}

TEST_F(CmdTriggersTest, UsageAndUnreadableFiles) {
  // Status 2 means a wrong command line: first the trigger file is not given, then the log. Files
  // that are named but cannot be used give status 1 instead.
  EXPECT_EQ(test::run_process({kTool, "triggers", log.string()}).status, 2);
  EXPECT_EQ(test::run_process({kTool, "triggers", "--file", triggers.string()}).status, 2);
  const auto help = test::run_process({kTool, "triggers", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--file"), std::string::npos);
  const auto missing =
      test::run_process({kTool, "triggers", "--file", (dir.path() / "none.json").string(), log.string()});
  EXPECT_EQ(missing.status, 1);
  const auto bad =
      test::run_process({kTool, "triggers", "--file", dir.write("bad.json", "{").string(), log.string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(bad.err.empty());
  // A log that cannot be read fails the run, after the others are done.
  const auto r = test::run_process(
      {kTool, "triggers", "--file", triggers.string(), (dir.path() / "nolog.html").string(), log.string()});
  EXPECT_EQ(r.status, 1);
  // The unreadable log comes first in the arguments, so output from the second one proves that the
  // run went on.
  EXPECT_NE(r.out.find("ボス"), std::string::npos);
}

}  // namespace
}  // namespace zolva
