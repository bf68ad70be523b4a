/*
 * Runs trigger sets over saved HTML chat logs and checks which lines fire, and with what text. One
 * test writes a three-line log into a temporary folder and pairs it with triggers built by hand,
 * so that each result can be traced; the other takes both triggers and logs from the samples
 * folder. Both go the same way: the triggers become a TriggerSet, run_triggers_over_log() reads a
 * log with it, and each firing comes back with its trigger's index and texts.
 */
#include "app/trigger_log_run.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "triggers/trigger_file.h"

namespace zolva {
namespace {

TEST(TriggerLogRun, FiresOnTheLinesOfALogAsTheToolReadsThem) {
  test::TempDir dir;
  // One line in code page 932, one whose message holds a line break.
  const auto log = dir.write(
      "ZolvaChatLog_2025_06_15.html",
      "<html><body>\n"
      "<font color=\"white\">[ 20\x8e\x9e 00\x95\xaa 05\x95"
      "b ]</font>"
      "<font color=\"#c896c8\">\x83\x8b\x83"
      "i\x82\xa9\x82\xe7\x82\xcc\x8e\xa8\x91\xc5\x82\xbf: "
      "\x82\xe2\x82\xa0</font><br>\n"
      "<font color=\"white\">[ 20時 00分 06秒 ]</font><font color=\"#ffffff\">boss&#10;here</font><br>\n"
      "<font color=\"white\">[ 20時 00分 07秒 ]</font><font color=\"#ffffff\">nothing</font><br>\n");
  // Group 1 takes the name before からの耳打ち and {character} the name passed to the run, so the first
  // line speaks "ルナ Alice".
  Trigger whisper;
  whisper.kind = Trigger::MatchKind::regex;
  whisper.pattern = "^(\\S+)からの耳打ち";
  whisper.speak = {true, "{1} {character}"};
  Trigger boss;
  // A line break inside a message is matched and shown as ␊, and letter case is ignored: BOSS␊
  // finds boss␊ in "boss␊here", and {0} gives it as the log spells it.
  boss.words = {"BOSS␊"};
  boss.show.on = true;
  boss.show.text = "{0}";
  const TriggerSet set({whisper, boss});
  const TriggerLogRun run = run_triggers_over_log(log, set, "Alice");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.lines, 3u);
  ASSERT_EQ(run.firings.size(), 2u);
  EXPECT_EQ(run.firings[0].firing.speak_text, "ルナ Alice");
  EXPECT_EQ(run.firings[0].entry.bracket_time, "[ 20時 00分 05秒 ]");
  EXPECT_EQ(run.firings[1].firing.show_text, "boss␊");
  EXPECT_FALSE(run.truncated);

  // Two lines would fire, so a limit of one keeps the first and sets truncated.
  const TriggerLogRun few = run_triggers_over_log(log, set, "", 1);
  EXPECT_EQ(few.firings.size(), 1u);
  EXPECT_TRUE(few.truncated);
  EXPECT_FALSE(run_triggers_over_log(dir.path() / "none.html", set, "").error.empty());
  EXPECT_FALSE(run_triggers_over_log(dir.path(), set, "").error.empty());
}

// The shipped sample triggers stay usable: each reads, compiles and fires on
// the sample logs, the magic eye's timer being ended by its other trigger.
TEST(TriggerLogRun, EverySampleTriggerFiresOnTheSampleLogs) {
  const std::filesystem::path samples = std::filesystem::path(ZOLVA_FIXTURES_DIR) / ".." / ".." / "samples";
  const TriggersLoad load = load_triggers(samples / "triggers.json");
  ASSERT_TRUE(load.message.empty()) << load.message;
  ASSERT_GE(load.triggers.size(), 3u);
  const TriggerSet set(load.triggers);
  // Counts add up over the three days: a trigger may miss a day, but not all of them.
  std::vector<std::size_t> fired(set.size(), 0);
  bool ends_magic_eye = false;
  for (const char* day :
       {"ZolvaChatLog_2025_06_13.html", "ZolvaChatLog_2025_06_14.html", "ZolvaChatLog_2025_06_15.html"}) {
    const TriggerLogRun run = run_triggers_over_log(samples / "logs" / day, set, "ソラ");
    ASSERT_EQ(run.error, "") << day;
    for (const LogFiring& f : run.firings) {
      ++fired[f.firing.trigger];
      for (const std::string& e : f.firing.ended_timers) ends_magic_eye |= e == "魔法の目";
    }
  }
  for (std::size_t i = 0; i < set.size(); ++i) {
    EXPECT_TRUE(set.active(i)) << set.triggers()[i].name << ": " << set.problem(i);
    EXPECT_GT(fired[i], 0u) << set.triggers()[i].name;
  }
  EXPECT_TRUE(ends_magic_eye);
}

}  // namespace
}  // namespace zolva
