/*
 * Checks the texts that show the monitor's state and the messages returned by the reload and reset
 * actions. The texts are worked out from the monitor's record and a time passed in, so each test
 * feeds a monitor first and then asks for them. The definitions come from a file written in
 * SetUp(), before the test body builds its monitor, because the constructor loads it.
 */
#include "contest/abandon_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contest/contest_fixture.h"

namespace zolva {
namespace {

using test::at;
using test::sunday;

class AbandonStatusTest : public test::ContestTest {
 protected:
  void SetUp() override {
    ContestTest::SetUp();
    // The keys are chosen to show the sorting of kinds: MAP10 comes after MAP02, and 地図 comes last
    // because its code points lie above ASCII.
    write_patterns(R"({"map_logs": {"MAP01": ["炎"], "MAP02": ["氷"], "MAP10": ["雷"], "地図": ["土"]}})");
  }
};

// The key line shows at most the last eight detections: of ten, the leading 土 and 雷 drop out. The
// kinds still cover the whole record, so 地図 remains listed. In the last case the line separator
// and the direction override are replaced by visible marks, so one message stays on one row.
TEST_F(AbandonStatusTest, TextsFollowTheRecord) {
  struct Case {
    const char* name;
    std::vector<std::string> messages;  // fed a minute apart from 22:00
    std::string count_label;
    AbandonWindowTexts texts;
  } cases[] = {
      {"nothing yet",
       {},
       "争奪戦検知: 0件",
       {"状態: 稼働中", "検知キー: (まだ検知なし)", "検知種類: (なし)", "直近検知: (なし)",
        "(まだ検知なし)"}},
      {"repeats and kinds",
       {"氷", "炎", "雑談", "氷"},
       "争奪戦検知: 3件",
       {"状態: 稼働中", "検知キー: MAP02 > MAP01 > MAP02", "検知種類: MAP01, MAP02",
        "直近検知: 22:03:00 [MAP02] 氷", "22:00:00 [MAP02] 氷\n22:01:00 [MAP01] 炎\n22:03:00 [MAP02] 氷"}},
      {"only the last eight keys, kinds by code point",
       {"土", "雷", "炎", "炎", "炎", "炎", "炎", "炎", "氷", "雷"},
       "争奪戦検知: 10件",
       {"状態: 稼働中", "検知キー: MAP01 > MAP01 > MAP01 > MAP01 > MAP01 > MAP01 > MAP02 > MAP10",
        "検知種類: MAP01, MAP02, MAP10, 地図", "直近検知: 22:09:00 [MAP10] 雷", ""}},
      {"chat that would forge rows or turn them around",
       {"炎\u2028"
        "22:09:00 [MAP02] 氷",
        "雷\u202Eabc"},
       "争奪戦検知: 2件",
       {"状態: 稼働中", "検知キー: MAP01 > MAP10", "検知種類: MAP01, MAP10",
        "直近検知: 22:01:00 [MAP10] 雷‹RLO›abc",
        "22:00:00 [MAP01] 炎␤22:09:00 [MAP02] 氷\n22:01:00 [MAP10] 雷‹RLO›abc"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbandonPatternMonitor monitor;
    // The index is the minute, so a message without a keyword still uses one up: in the second
    // case 雑談 takes 22:02 and the next 氷 is stamped 22:03.
    for (std::size_t i = 0; i < c.messages.size(); ++i)
      monitor.feed(c.messages[i], sunday(22, static_cast<int>(i), 0));
    EXPECT_EQ(abandon_count_label_text(monitor), c.count_label);
    AbandonWindowTexts texts = abandon_window_texts(monitor, sunday(22, 30, 0));
    // An empty expected text stands for "not compared" and is filled with the actual one, which is
    // why the loop takes its cases by non-const reference.
    if (c.texts.logs.empty()) c.texts.logs = texts.logs;  // long pane: checked by line count below
    EXPECT_EQ(texts, c.texts);
    // Rows are line breaks plus one. An empty record still gives one row, the placeholder, hence
    // the lower bound of 1.
    EXPECT_EQ(std::count(texts.logs.begin(), texts.logs.end(), '\n') + 1,
              static_cast<long>(std::max<std::size_t>(monitor.detected_logs().size(), 1)));
  }
}

// The record holds a detection throughout, yet the state changes with the time passed in: 23:00:00
// is already outside the window, and so is 22:00 on a Monday.
TEST_F(AbandonStatusTest, StateFollowsTheClockNotTheRecord) {
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎", sunday(22, 0, 0)));
  EXPECT_EQ(abandon_window_texts(monitor, sunday(23, 0, 0)).status, "状態: 待機中");
  EXPECT_EQ(abandon_window_texts(monitor, at(2024, 6, 3, 22, 0, 0)).status, "状態: 待機中");
  EXPECT_EQ(abandon_window_texts(monitor, sunday(22, 59, 59)).status, "状態: 稼働中");
}

TEST_F(AbandonStatusTest, ButtonsActAndReport) {
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎", sunday(22, 0, 0)));
  write_patterns(R"({"map_logs": {"NEW": ["風"]}})");
  EXPECT_EQ(reload_abandon_patterns(monitor), "争奪戦パターン定義を再読込みました");
  EXPECT_EQ(monitor.map_from_message("風"), "NEW");
  EXPECT_EQ(monitor.observed().size(), 1u);

  // A broken file says so, with the reason; the old definitions stay.
  write_patterns("{\"map_logs\": {\"A\": 1,}}");
  // Column 22 is the closing brace right after the trailing comma, the first character that cannot
  // stand there.
  EXPECT_EQ(reload_abandon_patterns(monitor),
            "争奪戦パターン定義の読込に失敗しました: abandon_patterns.json "
            "の1行22列目でJSONの書式が正しくありません");
  EXPECT_EQ(monitor.map_from_message("風"), "NEW");

  // A Tuesday morning: a reset works outside the contest hour too, and the held day becomes the
  // date passed in.
  EXPECT_EQ(reset_abandon_today(monitor, at(2024, 6, 4, 9, 0, 0)), "争奪戦パターン状態をリセットしました");
  EXPECT_TRUE(monitor.observed().empty());
  EXPECT_EQ(monitor.last_active_date(), (AbandonPatternMonitor::Date{2024, 6, 4}));
  EXPECT_EQ(abandon_count_label_text(monitor), "争奪戦検知: 0件");
}

}  // namespace
}  // namespace zolva
