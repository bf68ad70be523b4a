/*
 * Checks how chat messages are matched to maps by the keywords of a JSON pattern file, and how the
 * matches of Sunday's 22 o'clock hour are recorded. A test writes the pattern file first, since
 * building a monitor loads it; a later change to the file needs reload(). feed() then takes a
 * message with its time, adds any match to the day's record and tells whether it found one.
 * Definitions and record are separate: reload() replaces the first alone, reset_day() empties the
 * second alone.
 */
#include "contest/abandon_pattern_monitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contest/contest_fixture.h"
#include "core/json_file.h"

namespace zolva {
namespace {

using test::at;
using test::sunday;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using MapLogs = AbandonPatternMonitor::MapLogs;

// The base fixture brings write_patterns() and the folder dir; the subclass gives these tests a
// suite name of their own.
class MonitorTest : public test::ContestTest {};

// MAP03 has a bare text where the others have a list. Both forms define keywords, and
// ResetDayEmptiesTheRecordOnly relies on it when 風の塔 finds MAP03.
constexpr const char* kThreeMaps =
    R"({"map_logs": {"MAP01": ["炎の砦"], "MAP02": ["氷の谷"], "MAP03": "風の塔"}})";

// The hour is half open: 22:00:00 counts, 23:00:00 no longer does. sunday() gives times on 2 June
// 2024, so the cases on the 1st and the 3rd try the right hour on the days beside it.
TEST_F(MonitorTest, RecordsOnlyDuringSundaysTwentySecondHour) {
  write_patterns(kThreeMaps);
  struct Case {
    LocalDateTime now;
    bool active;
  } cases[] = {
      {sunday(21, 59, 59), false},        {sunday(22, 0, 0), true},           {sunday(22, 59, 59), true},
      {sunday(23, 0, 0), false},          {at(2024, 6, 1, 22, 30, 0), false},  // Saturday
      {at(2024, 6, 3, 22, 30, 0), false},                                      // Monday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.weekday << " " << c.now.hour << ":" << c.now.minute << ":"
                                    << c.now.second);
    EXPECT_EQ(AbandonPatternMonitor::is_active_time(c.now), c.active);
    // Each case needs a fresh monitor, or a date or match held from an earlier case would spoil
    // the checks on the record.
    AbandonPatternMonitor monitor;
    EXPECT_EQ(monitor.feed("炎の砦に突入", c.now), c.active);
    EXPECT_EQ(monitor.observed().size(), c.active ? 1u : 0u);
    // Outside the hour even the held day stays as it was.
    EXPECT_EQ(monitor.last_active_date().has_value(), c.active);
  }
}

TEST_F(MonitorTest, DetectionLinesKeepTheFedMessageAndRepeats) {
  write_patterns(R"({"map_logs": {"MAP01": ["ＭＡＰ　０１"], "MAP02": ["氷の谷"]}})");
  AbandonPatternMonitor monitor;
  EXPECT_TRUE(monitor.feed("  氷の谷 へ移動  ", sunday(22, 14, 3)));
  EXPECT_FALSE(monitor.feed("ただの雑談", sunday(22, 15, 0)));
  EXPECT_TRUE(monitor.feed("氷の谷 再び", sunday(22, 20, 0)));
  EXPECT_TRUE(monitor.feed("ｍａｐ MAP 01 です", sunday(22, 30, 9)));
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP02", "MAP02", "MAP01"));
  EXPECT_THAT(monitor.detected_logs(),
              ElementsAre("22:14:03 [MAP02]   氷の谷 へ移動  ", "22:20:00 [MAP02] 氷の谷 再び",
                          "22:30:09 [MAP01] ｍａｐ MAP 01 です"));
}

TEST_F(MonitorTest, NewSundayStartsAfreshOnItsFirstMessage) {
  write_patterns(kThreeMaps);
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎の砦", sunday(22, 10, 0)));
  // The rest of the week keeps the last contest's record.
  EXPECT_FALSE(monitor.feed("炎の砦", at(2024, 6, 5, 22, 0, 0)));
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP01"));

  // This message names no map, so feed() returns false, yet as the first one in a new Sunday's
  // hour it already empties the record and moves the held date from the 2nd to the 9th. If the
  // reset waited for a match, last week's maps would stay on record until then.
  EXPECT_FALSE(monitor.feed("こんばんは", at(2024, 6, 9, 22, 0, 5)));
  EXPECT_THAT(monitor.observed(), IsEmpty());
  EXPECT_THAT(monitor.detected_logs(), IsEmpty());
  EXPECT_EQ(monitor.last_active_date(), (AbandonPatternMonitor::Date{2024, 6, 9}));

  EXPECT_TRUE(monitor.feed("氷の谷", at(2024, 6, 9, 22, 1, 0)));
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP02"));
}

// The order of maps in the file decides, not the order in the message: 氷と炎 has 氷 first but gives
// MAP01. Width and spaces are evened out on both sides, letter case is not. The ①番 case guards the
// shortcut for plain lines: ① becomes 1 only in the normalizer, so looking for the keyword's first
// character in the raw message would miss it.
TEST_F(MonitorTest, RecognisesByMatchingForm) {
  struct Case {
    const char* name;
    const char* patterns;
    const char* message;
    std::optional<std::string> key;
  } cases[] = {
      {"first map in file order wins", R"({"map_logs": {"MAP01": ["炎"], "MAP02": ["氷"]}})", "氷と炎",
       "MAP01"},
      {"keyword order within a map is irrelevant", R"({"map_logs": {"A": ["x", "炎"], "B": ["氷"]}})",
       "氷と炎", "A"},
      {"full-width keyword with ideographic space", R"({"map_logs": {"MAP01": ["ＭＡＰ　０１"]}})",
       "次は MAP 01 だ", "MAP01"},
      {"spaces in the message vanish", R"({"map_logs": {"M": ["炎の砦"]}})", "炎\u3000の 砦", "M"},
      {"half-width katakana", R"({"map_logs": {"M": ["ガイア"]}})", "ｶﾞｲｱ到着", "M"},
      {"case-sensitive", R"({"map_logs": {"MAP01": ["Map01"]}})", "MAP01", std::nullopt},
      {"blank member name shadows later maps", R"({"map_logs": {"  ": ["炎"], "MAP02": ["炎"]}})", "炎", ""},
      {"no keyword present", kThreeMaps, "ただの雑談", std::nullopt},
      // Plain lines (ASCII, kana, kanji) skip the normalizer.
      {"plain line, spaces inside the keyword", R"({"map_logs": {"M": ["炎の砦"]}})", "着: 炎 の 砦へ", "M"},
      {"plain line, full-width keyword", R"({"map_logs": {"M": ["Ａ砦"]}})", "A 砦", "M"},
      {"plain line, keyword's start absent", R"({"map_logs": {"M": ["Ａ砦"]}})", "B 砦", std::nullopt},
      {"keyword's start made by the normalizer", R"({"map_logs": {"M": ["1番"]}})", "①番", "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_patterns(c.patterns);
    AbandonPatternMonitor monitor;
    EXPECT_EQ(monitor.map_from_message(c.message), c.key);
    // A map with a blank name gives an empty key. map_from_message() returns it, which ends the
    // search before MAP02, but feed() does not count it as a match.
    EXPECT_EQ(monitor.feed(c.message, sunday(22, 5, 0)), c.key.has_value() && !c.key->empty());
  }
}

// Expected maps stand in file order, which settles which one wins. Names are trimmed before they
// are compared, so " A" meets "A": it keeps the place ahead of B and takes 3 and 4. A map without
// keywords never replaces another, so "A " with an empty list leaves the first alone. null gives
// no keyword, while 12, true and an inner list give their JSON text.
TEST_F(MonitorTest, LoadsMapDefinitions) {
  struct Case {
    const char* name;
    const char* patterns;
    MapLogs expected;
  } cases[] = {
      {"names and keywords trimmed",
       R"({"map_logs": {" MAP01\u3000": ["  炎 ", ""], "MAP02": "\t氷"}})",
       {{"MAP01", {"炎"}}, {"MAP02", {"氷"}}}},
      {"blank keywords define nothing",
       R"({"map_logs": {"MAP01": [" ", "\u3000"], "MAP02": [], "M3": ""}})",
       {}},
      {"later duplicate replaces in the earlier place",
       R"({"map_logs": {"A": ["1"], "B": ["2"], " A": ["3", "4"]}})",
       {{"A", {"3", "4"}}, {"B", {"2"}}}},
      {"duplicate without keywords leaves the first",
       R"({"map_logs": {"A": ["1"], "A ": []}})",
       {{"A", {"1"}}}},
      {"other values by their text",
       R"({"map_logs": {"A": [12, true, null, 1.5, ["x"]], "B": 7}})",
       {{"A", {"12", "true", "1.5", "[\"x\"]"}}, {"B", {"7"}}}},
      {"map_logs not an object", R"({"map_logs": ["MAP01"]})", {}},
      {"byte-order mark skipped", "\xEF\xBB\xBF{\"map_logs\": {\"X\": [\"炎\"]}}", {{"X", {"炎"}}}},
      {"same key twice in the file",
       R"({"map_logs": {"A": ["1"], "B": ["2"], "A": ["3"]}})",
       {{"A", {"3"}}, {"B", {"2"}}}},
      {"map_logs missing", R"({"patterns": []})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_patterns(c.patterns);
    AbandonPatternMonitor monitor;
    EXPECT_EQ(monitor.map_logs(), c.expected);
  }
}

TEST_F(MonitorTest, FailedReloadKeepsPreviousDefinitionsAndSaysWhy) {
  struct Case {
    std::string content;
    std::string reason;
  } cases[] = {
      {"{\"map_logs\": {\"X\": [\"炎\"]", "abandon_patterns.json の1行25列目でJSONの書式が正しくありません"},
      {"{\n  \"map_logs\": {\n    \"炎\": [\"x\"],,\n  }\n}",
       "abandon_patterns.json の3行16列目でJSONの書式が正しくありません"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"map_logs\": {\"X\": [\"炎\"]}}",  // only one mark is skipped
       "abandon_patterns.json の1行1列目でJSONの書式が正しくありません"},
      {"{\"map_logs\": {\"X\": [\"炎\"]}, \"deep\": " + std::string(300, '[') + std::string(300, ']') + "}",
       "abandon_patterns.json の入れ子が深すぎます"},
      {"[{\"map_logs\": {\"X\": [\"炎\"]}}]",
       "abandon_patterns.json の最上位がJSONオブジェクトではありません"},
      {"{\"map_logs\": [\"X\"]}", "abandon_patterns.json の map_logs がJSONオブジェクトではありません"},
      {"{\"map_logs\": {\"X\": [\"\xE7\x82\"]}}",
       "abandon_patterns.json の1行23列目でJSONの書式が正しくありません"},
      {"", "abandon_patterns.json の1行1列目でJSONの書式が正しくありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    write_patterns(kThreeMaps);
    AbandonPatternMonitor monitor;
    // The definitions to be kept must come from a load that worked, or the checks after the
    // failure would prove nothing.
    ASSERT_EQ(monitor.last_load_error(), "");
    write_patterns(c.content);
    EXPECT_FALSE(monitor.reload());
    EXPECT_EQ(monitor.last_load_error(), c.reason);
    // None of the broken texts defines MAP01, so this answer can come only from the earlier load.
    EXPECT_EQ(monitor.map_from_message("炎の砦"), "MAP01");
    EXPECT_EQ(monitor.map_logs().size(), 3u);
    // Mended: loads again and forgets the failure.
    write_patterns(kThreeMaps);
    EXPECT_TRUE(monitor.reload());
    EXPECT_EQ(monitor.last_load_error(), "");
  }
}

// A folder under the file's name counts as present but unusable, so the reason differs from the
// one for an absent file, and the three maps loaded before stay in use.
TEST_F(MonitorTest, UnreadablePatternFileIsNamedInTheReason) {
  write_patterns(kThreeMaps);
  AbandonPatternMonitor monitor;
  std::filesystem::remove(get_abandon_patterns_path());
  std::filesystem::create_directory(get_abandon_patterns_path());  // exists, yet no file to read
  EXPECT_FALSE(monitor.reload());
  EXPECT_EQ(monitor.last_load_error(), "abandon_patterns.json は通常のファイルではありません");
  EXPECT_EQ(monitor.map_logs().size(), 3u);
}

TEST_F(MonitorTest, ReloadReplacesDefinitionsOnlyAndDeletedFileComesBackAsTemplate) {
  write_patterns(kThreeMaps);
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎の砦", sunday(22, 1, 0)));
  write_patterns(R"({"map_logs": {"NEW": ["雷"]}})");
  EXPECT_TRUE(monitor.reload());
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP01"));
  EXPECT_TRUE(monitor.feed("雷の島", sunday(22, 2, 0)));
  // MAP01 is no longer defined but stays on record: entries are kept as they were found, not
  // worked out again from the new definitions.
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP01", "NEW"));

  std::filesystem::remove(get_abandon_patterns_path());
  // With the file gone, reload() writes the template and loads it in the same call, so it succeeds
  // and the placeholder keywords replace NEW.
  EXPECT_TRUE(monitor.reload());
  EXPECT_EQ(read_file_bytes(get_abandon_patterns_path()), abandon_patterns_template_text());
  EXPECT_EQ(monitor.map_logs(), (MapLogs{{"MAP01", {"<MAP01 log keyword>"}},
                                         {"MAP02", {"<MAP02 log keyword>"}},
                                         {"MAP03", {"<MAP03 log keyword>"}}}));
  // A map's name is not a keyword by itself; the template's MAP01 would match only its placeholder
  // text.
  EXPECT_FALSE(monitor.feed("MAP01に移動します", sunday(22, 3, 0)));
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP01", "NEW"));
}

// The base folder lies below a plain file, so it cannot be created and no template can be written.
// Building the monitor must still work and leave it without definitions.
TEST_F(MonitorTest, UnwritableFolderLeavesAnEmptyWorkingMonitor) {
  const auto file = dir.write("not_a_folder", "x");
  set_app_base_dir(file / "sub");
  AbandonPatternMonitor monitor;
  EXPECT_THAT(monitor.map_logs(), IsEmpty());
  EXPECT_FALSE(monitor.reload());
  EXPECT_EQ(monitor.last_load_error(), "abandon_patterns.json がありません");
  EXPECT_FALSE(monitor.feed("炎の砦", sunday(22, 0, 0)));
  // The day is held even though no map can match, because the date depends on the time of the
  // message alone.
  EXPECT_EQ(monitor.last_active_date(), (AbandonPatternMonitor::Date{2024, 6, 2}));
}

TEST_F(MonitorTest, ResetDayEmptiesTheRecordOnly) {
  write_patterns(kThreeMaps);
  AbandonPatternMonitor monitor;
  ASSERT_TRUE(monitor.feed("炎の砦", sunday(22, 1, 0)));
  // The date given is the one already held. Had the reset cleared or changed it, the next message
  // would count as the first of a new day.
  monitor.reset_day({2024, 6, 2});
  EXPECT_THAT(monitor.observed(), IsEmpty());
  EXPECT_THAT(monitor.detected_logs(), IsEmpty());
  // Same day: the next message continues without another reset.
  EXPECT_TRUE(monitor.feed("氷の谷", sunday(22, 2, 0)));
  EXPECT_TRUE(monitor.feed("風の塔", sunday(22, 3, 0)));
  EXPECT_THAT(monitor.observed(), ElementsAre("MAP02", "MAP03"));
}

}  // namespace
}  // namespace zolva
