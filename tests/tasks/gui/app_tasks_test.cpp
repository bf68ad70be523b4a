// Task counting as the main tick drives it: catch-up, character key, period
// roll-over on the local clock, and progress files that cannot be written.
#include <filesystem>
#include <string>
#include <vector>

#include "app/gui/app_fixture.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLog = "ZolvaChatLog_2026_03_01.html";
constexpr const char* kRolled = "日課/週課表示を新しい期間に更新しました";

Json rule(const std::string& id, const std::string& keyword, const std::string& type, int target) {
  return Json{{"id", id},          {"title", id + " title"}, {"keyword", keyword},
              {"task_type", type}, {"target_count", target}, {"color", "#aabbcc"}};
}

class AppTasksTest : public AppFixture {
 protected:
  void log(int sec, const std::string& message) { append_log(kLog, log_line(sec, "#ffffff", message)); }
  // Counts of the current character's rows, in rule order.
  std::vector<long long> counts() {
    std::vector<long long> out;
    for (const auto& row : probe(*app)._task_progress_rows()) out.push_back(row.count);
    return out;
  }
  fs::path progress_file(const std::string& stem) const {
    return prog_.path() / "task_checks" / (stem + ".json");
  }
};

// The line logged before the first tick is shown but not counted, although the character is
// already known, and no progress file appears for it.
TEST_F(AppTasksTest, LaterTicksCountForTheCharacterAndWriteBothFilesTheCatchUpNever) {
  Json cfg{{"task_rules",
            Json::array(
                {rule("boss", "ボス討伐", "daily", 2),
                 {{"title", "週ボス"}, {"keyword", "討伐"}, {"task_type", "weekly"}, {"target_count", 5}}})}};
  log(1, "ボス討伐 した");
  App& a = start(cfg);
  a.task_character_for_tests = [] { return std::string("Alice"); };
  ASSERT_EQ(a.task_rules().size(), 2u);
  probe(a)._tick();
  EXPECT_EQ(counts(), (std::vector<long long>{0, 0}));
  EXPECT_FALSE(fs::exists(prog_.path() / "task_checks"));

  log(2, "ボス討伐 ボス討伐");
  log(3, "雑談");
  log(4, "もう一度ボス討伐");
  probe(a)._tick();
  EXPECT_EQ(counts(), (std::vector<long long>{2, 2}));
  log(5, "ボス討伐");
  probe(a)._tick();
  const auto rows = probe(a)._task_progress_rows();
  EXPECT_EQ(counts(), (std::vector<long long>{2, 3}));  // held at the target, the other goes on
  EXPECT_EQ(rows[0].state, "完了");
  EXPECT_EQ(rows[1].state, "進行中");

  const auto file = read_file_bytes(progress_file("Alice"));
  ASSERT_TRUE(file);
  const Json doc = Json::parse(*file);
  EXPECT_EQ(doc["character"], "Alice");
  EXPECT_EQ(doc["updated_at"], "2026-03-01T12:00:00");
  EXPECT_EQ(doc["progress"]["boss"], (Json{{"period", "2026-03-01"}, {"count", 2}}));
  // The period of a weekly rule is the Monday of its week. 2026-03-01 is a Sunday, so the week
  // began on 2026-02-23.
  EXPECT_EQ(doc["progress"][rows[1].id], (Json{{"period", "2026-02-23"}, {"count", 3}}));
  // The id invented at start reached the configuration with the first count.
  const Json stored = load_config();
  ASSERT_EQ(stored["task_rules"].size(), 2u);
  EXPECT_EQ(stored["task_rules"][1]["id"], rows[1].id);
}

TEST_F(AppTasksTest, NothingCountsWhileTheCharacterIsUnknownAndThoseLinesStayLost) {
  log(1, "start");
  App& a = start(Json{{"task_rules", Json::array({rule("boss", "ボス討伐", "daily", 5)})}});
  probe(a)._tick();
  log(2, "ボス討伐");
  probe(a)._tick();
  EXPECT_EQ(counts(), (std::vector<long long>{0}));
  EXPECT_FALSE(fs::exists(prog_.path() / "task_checks"));

  a.task_character_for_tests = [] { return std::string("Alice"); };
  log(3, "ボス討伐");
  probe(a)._tick();
  EXPECT_EQ(counts(), (std::vector<long long>{1}));
  a._refresh_tasks_character_label();
  EXPECT_EQ(a.task_panel.tasks_char_var.get(), "対象キャラ: Alice");
  a._refresh_tasks_character_label("(設定なし)");
  EXPECT_EQ(a.task_panel.tasks_char_var.get(), "対象キャラ: (設定なし)");
}

TEST_F(AppTasksTest, NewDayAndNewWeekOnTheLocalClockRollTheViewsOver) {
  // The last field is the weekday, with Monday as 0. This is Sunday, ten seconds before both the
  // day and the week change.
  now = {2026, 3, 1, 23, 59, 50, 6};
  log(1, "start");
  App& a = start(
      Json{{"task_rules", Json::array({rule("d", "日課X", "daily", 5), rule("w", "週課X", "weekly", 5)})}});
  a.task_character_for_tests = [] { return std::string("Alice"); };
  probe(a)._tick();
  // Cleared so that the check after the next tick proves that no roll-over was reported within the
  // same day.
  a.status_var.set("");
  log(2, "日課X 週課X");
  probe(a)._tick();
  EXPECT_EQ(a.status_var.get(), "");
  EXPECT_EQ(counts(), (std::vector<long long>{1, 1}));

  struct Step {
    LocalDateTime at;
    std::vector<long long> counts_after_roll;
  };
  const Step steps[] = {
      {{2026, 3, 2, 0, 0, 5, 0}, {0, 0}},  // Monday: a new day and a new week
      {{2026, 3, 3, 0, 0, 5, 1}, {0, 1}},  // Tuesday: the week goes on
  };
  int sec = 10;
  // Each step ticks twice at the same time: the first tick rolls the views over and reports it,
  // the second counts one new line and must stay silent. On Monday both rules restart at 0 and
  // reach 1. On Tuesday the daily rule restarts while the weekly one keeps its 1, which ends in 1
  // and 2.
  for (const Step& step : steps) {
    now = step.at;
    probe(a)._tick();
    EXPECT_EQ(a.status_var.get(), kRolled);
    EXPECT_EQ(counts(), step.counts_after_roll);
    a.status_var.set("");
    log(sec++, "日課X 週課X");
    probe(a)._tick();
    EXPECT_EQ(a.status_var.get(), "");  // once per new period
  }
  EXPECT_EQ(counts(), (std::vector<long long>{1, 2}));
}

TEST_F(AppTasksTest, AProgressFileThatCannotBeWrittenKeepsTheCountsAndTheTicks) {
  // A plain file under the folder's name makes every attempt to save progress fail without
  // touching permissions.
  prog_.write("task_checks", "a file where the folder should be");
  log(1, "start");
  App& a = start(Json{{"task_rules", Json::array({rule("boss", "ボス討伐", "daily", 5)})}});
  a.task_character_for_tests = [] { return std::string("Alice"); };
  probe(a)._tick();
  log(2, "ボス討伐");
  log(3, "ボス討伐");
  log(4, "after");
  calls.clear();
  probe(a)._tick();
  // The two matching lines are counted in memory although saving them failed, and all four lines
  // reach the chat tab.
  EXPECT_EQ(counts(), (std::vector<long long>{2}));
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 4);
  ASSERT_FALSE(calls.empty());
  // The last recorded call belongs to the end of the tick, so the failed write did not cut the
  // tick short.
  EXPECT_EQ(calls.back().first, "_update_stats");
  EXPECT_TRUE(a._tick_timer->isActive());  // rescheduled all the same
  a._tick_timer->stop();

  fs::remove(prog_.path() / "task_checks");
  log(5, "ボス討伐");
  probe(a)._tick();
  const auto file = read_file_bytes(progress_file("Alice"));
  ASSERT_TRUE(file);
  // Once the folder can be created, the file receives the full count: the 2 kept in memory plus
  // the new line.
  EXPECT_EQ(Json::parse(*file)["progress"]["boss"]["count"], 3);
}

}  // namespace
}  // namespace zolva::test
