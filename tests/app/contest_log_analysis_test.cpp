/*
 * Writes small chat logs into temporary folders, runs analyze_contest_log on them and compares the
 * status text, the ran flag and the state of the monitor that was passed in. A name ending in the
 * exact dated form fixes the day, otherwise the modification time does, and a day that is no
 * Sunday is refused. The replay cases first feed the monitor a live detection, which tells a
 * replay that replaced the earlier state from a refusal that left it alone. A separate table
 * checks the name parser without any file or monitor.
 */
#include "app/contest_log_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contest/contest_fixture.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;
using Date = AbandonPatternMonitor::Date;
using test::at;

// Neither argument is escaped, so a case can vary the brackets and spaces of the time and put tags
// or entities into the message.
std::string line(const std::string& time, const std::string& message) {
  return "<font color=\"white\">" + time + "</font><font color=\"#FF64FF\">" + message + "</font><br>\n";
}

// mktime reads the fields as local time and, with tm_isdst at -1, works out summer time itself.
// Noon keeps a shift of an hour from moving the file to another date.
void set_local_mtime(const fs::path& path, int y, int mo, int d) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 2024-06-03 is stored as 124, 5, 3.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

const std::string kHead = "<html><head><meta charset=\"utf-8\"></head><body>\n";

// Each map has one pattern, so the map in a detected entry shows which text matched.
class AnalysisTest : public test::ContestTest {
 protected:
  void SetUp() override {
    ContestTest::SetUp();
    write_patterns(R"({"map_logs": {"MAP01": ["炎の砦"], "MAP02": ["氷の谷"], "MAP03": ["風の塔"]}})");
  }
};

TEST_F(AnalysisTest, ReplaysTheDayOfTheFile) {
  // Four of the five lines match a pattern and two of those lie in the hour: 22:00:00 belongs to
  // it, 23:00:00 no longer does. The line at 22:59:59 holds the patterns of MAP03 and MAP01, and
  // is expected under MAP01 although the other text comes first.
  const std::string sunday_log =
      kHead + line("[21時59分59秒]", "炎の砦 開門") + line("[22時05分09秒]", "<b>氷の谷</b> 開門") +
      line("[22時06分00秒]", "雑談") + line("[ 22時 59分 59秒 ]", "風の塔&amp;炎の砦") +
      line("[23時00分00秒]", "風の塔");
  // Hours run on past midnight within one file: 46:10 is 22:10 of the following day (46 - 24), so
  // it counts as inside the hour but not as adopted, because that day is a Monday.
  struct Case {
    const char* name;
    std::string file_name;
    std::string content;
    std::optional<Date> modified;  // local date of the modification time
    std::string status;
    bool ran;
    // Entries as the monitor lists them, with tags removed and entities decoded: "<b>氷の谷</b> 開門"
    // becomes "氷の谷 開門".
    std::vector<std::string> detected;
  } cases[] = {
      {"Sunday by name, modified on a Monday",
       "ZolvaChatLog_2024_06_02.html",
       sunday_log,
       Date{2024, 6, 3},
       "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (全時間一致4件, 22-23時一致2件, 採用2件)",
       true,
       {"22:05:09 [MAP02] 氷の谷 開門", "22:59:59 [MAP01] 風の塔&炎の砦"}},
      {"named otherwise: dated by modification",
       "contest copy.html",
       sunday_log,
       Date{2024, 6, 9},
       "争奪戦ログ解析完了: contest copy.html (全時間一致4件, 22-23時一致2件, 採用2件)",
       true,
       {"22:05:09 [MAP02] 氷の谷 開門", "22:59:59 [MAP01] 風の塔&炎の砦"}},
      {"name case differs: dated by modification",
       "zolvachatlog_2024_06_02.html",
       sunday_log,
       Date{2024, 6, 4},
       "選択日は日曜日ではありません: 2024-06-04",
       false,
       {}},
      {"text after the date: dated by modification",
       "ZolvaChatLog_2024_06_02.html.bak",
       sunday_log,
       Date{2024, 6, 4},
       "選択日は日曜日ではありません: 2024-06-04",
       false,
       {}},
      {"Monday by name",
       "ZolvaChatLog_2024_06_03.html",
       sunday_log,
       Date{2024, 6, 2},
       "選択日は日曜日ではありません: 2024-06-03",
       false,
       {}},
      {"digits that are no date",
       "ZolvaChatLog_2023_02_29.html",
       sunday_log,
       Date{2024, 6, 2},
       "ファイル名の日付が正しくありません: ZolvaChatLog_2023_02_29.html",
       false,
       {}},
      {"recognised only outside the hour",
       "ZolvaChatLog_2024_06_02.html",
       kHead + line("[21時00分00秒]", "炎の砦") + line("[23時30分00秒]", "氷の谷"),
       std::nullopt,
       "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (一致2件, 22-23時一致0件)",
       true,
       {}},
      {"nothing recognised",
       "ZolvaChatLog_2024_06_02.html",
       kHead + line("[22時00分00秒]", "雑談"),
       std::nullopt,
       "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (判別ログ一致0件)",
       true,
       {}},
      {"past midnight: Monday 22:10 counts in the hour but is not recorded",
       "ZolvaChatLog_2024_06_02.html",
       kHead + line("[22時01分00秒]", "炎の砦") + line("[24時00分00秒]", "氷の谷") +
           line("[46時10分00秒]", "風の塔"),
       std::nullopt,
       "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (全時間一致3件, 22-23時一致2件, 採用1件)",
       true,
       {"22:01:00 [MAP01] 炎の砦"}},
      {"lines without a time, CR LF, code page 932, no final break",
       "ZolvaChatLog_2024_06_02.html",
       "<font color=\"white\">[22:01:00]</font><font color=\"#ffffff\">炎の砦</font>\r\n"
       // [22時02分00秒] and 氷の谷 in code page 932
       "<font color=\"white\">[22\x8e\x9e"
       "02\x95\xaa"
       "00\x95"
       "b]</font><font color=\"#ffffff\">\x95X\x82\xcc\x92J</font>\r\r\n"
       "<font color=\"white\">[22時03分00秒]</font><font color=\"#ffffff\">風の塔</font>",
       std::nullopt,
       "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (全時間一致2件, 22-23時一致2件, 採用2件)",
       true,
       {"22:02:00 [MAP02] 氷の谷", "22:03:00 [MAP03] 風の塔"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir logs;
    const fs::path path = logs.write(c.file_name, c.content);
    // Must follow the write, which sets the modification time anew.
    if (c.modified) set_local_mtime(path, c.modified->year, c.modified->month, c.modified->day);
    AbandonPatternMonitor monitor;
    // 2024-05-26 is a Sunday too, so MAP01 is observed and that date is the last active one before
    // the analysis starts.
    ASSERT_TRUE(monitor.feed("炎の砦", at(2024, 5, 26, 22, 0, 0)));  // a live detection

    const ContestAnalysis result = analyze_contest_log(path, monitor);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.ran, c.ran);
    if (c.ran) {
      // The list holds the replay's entries alone, so the live detection is gone even where the
      // replay found nothing.
      EXPECT_EQ(monitor.detected_logs(), c.detected);
      // The sizes agree because no case detects the same map twice.
      EXPECT_EQ(monitor.observed().size(), c.detected.size());
      EXPECT_TRUE(monitor.last_active_date().has_value());
    } else {
      // A refused file must leave both the observed map and its date from the live detection.
      EXPECT_THAT(monitor.observed(), testing::ElementsAre("MAP01"));
      EXPECT_EQ(monitor.last_active_date(), (Date{2024, 5, 26}));
    }
  }
}

TEST_F(AnalysisTest, MissingOrUnreadableFileLeavesTheMonitorAlone) {
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎の砦", at(2024, 5, 26, 22, 0, 0)));
  const test::TempDir logs;

  ContestAnalysis result = analyze_contest_log(logs.path() / "ZolvaChatLog_2024_06_02.html", monitor);
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.status, "指定ログが見つかりません");

  // A folder carrying a Sunday's name gets past the date check and fails to read.
  fs::create_directory(logs.path() / "ZolvaChatLog_2024_06_02.html");
  result = analyze_contest_log(logs.path() / "ZolvaChatLog_2024_06_02.html", monitor);
  EXPECT_FALSE(result.ran);
  EXPECT_THAT(result.status, testing::StartsWith("ログ解析に失敗: "));
  // Something has to follow the prefix, namely the reason; its wording is left open here.
  EXPECT_GT(result.status.size(), std::string("ログ解析に失敗: ").size());

  EXPECT_THAT(monitor.observed(), testing::ElementsAre("MAP01"));
}

// A folder is no log whatever its name says: the status names that, not the
// weekday of a date it cannot have. (Pipes: contest_log_pipe_test.cpp.)
TEST_F(AnalysisTest, FolderIsNamedAsSuch) {
  AbandonPatternMonitor monitor;
  const test::TempDir logs;
  const fs::path folder = logs.path() / "ZolvaChatLog_2024_06_03.html";  // a Monday
  fs::create_directory(folder);
  const ContestAnalysis result = analyze_contest_log(folder, monitor);
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.status, std::string("ログ解析に失敗: ") + CONTEST_LOG_IS_FOLDER_TEXT);
}

// A name in the right form with an impossible date still yields a value, with valid false, so the
// caller can report a bad date instead of turning to the modification time. Text may precede the
// dated part but not follow it, and full-width digits count as digits. "20246_02_1" has the length
// of a proper date, so it shows that each field's width is checked.
TEST(ChatLogName, DateAtTheEndOfTheName) {
  struct Case {
    const char* name;
    std::optional<Date> date;  // nullopt: not a dated name
    bool valid;
  } cases[] = {
      {"ZolvaChatLog_2024_06_02.html", Date{2024, 6, 2}, true},
      {"backup of ZolvaChatLog_2024_06_02.html", Date{2024, 6, 2}, true},
      {"ZolvaChatLog_\uFF12\uFF10\uFF12\uFF14_\uFF10\uFF16_\uFF10\uFF12.html", Date{2024, 6, 2}, true},
      {"ZolvaChatLog_2024_02_29.html", Date{2024, 2, 29}, true},
      {"ZolvaChatLog_2023_02_29.html", Date{2023, 2, 29}, false},
      {"ZolvaChatLog_2024_13_01.html", Date{2024, 13, 1}, false},
      {"ZolvaChatLog_0000_01_01.html", Date{0, 1, 1}, false},
      {"ZolvaChatLog_2024_06_02.HTML", std::nullopt, false},
      {"ZolvaChatLog_2024_6_02.html", std::nullopt, false},
      {"ZolvaChatLog_2024-06-02.html", std::nullopt, false},
      {"ZolvaChatLog_20246_02_1.html", std::nullopt, false},
      {"ChatLog_2024_06_02.html", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NamedDate> named = date_from_chat_log_name(c.name);
    // Ends the test on a mismatch, because the comparison below dereferences the expected date.
    ASSERT_EQ(named.has_value(), c.date.has_value());
    if (!named) continue;
    EXPECT_EQ(named->date, *c.date);
    EXPECT_EQ(named->valid, c.valid);
  }
}

}  // namespace
}  // namespace zolva
