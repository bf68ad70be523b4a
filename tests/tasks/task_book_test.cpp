/*
 * Checks how the task book cleans its rules, matches messages, counts per character and day or
 * week, and stores the result. Each test builds a book from JSON rules, feeds it messages and
 * compares the progress rows with the files under task_checks and the rules in the configuration.
 * The book reads its time through a callback on the fixture's clock, so a test moves time by
 * assigning to it. A daily count belongs to its date and a weekly one to the Monday of its week.
 * The base folder must be set before a book is used.
 */
#include "tasks/task_book.h"

#include <gtest/gtest.h>

#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_read.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "tasks/task_progress_file.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// The weekday is worked out from the date, so the two cannot disagree. Noon as the default keeps
// ordinary tests away from the change of day.
LocalDateTime at(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
  return {y, m, d, hh, mm, ss, weekday_of(y, m, d)};
}

// The result has the same form as a stored rule, so tests can compare the configuration with
// rule() directly.
Json rule(const std::string& id, const std::string& keyword, long long target = 3,
          const std::string& type = "daily") {
  return {{"id", id},          {"title", "T " + id},     {"keyword", keyword},
          {"task_type", type}, {"target_count", target}, {"color", "#aabbcc"}};
}

class TaskBookTest : public ::testing::Test {
 protected:
  // The base folder is shared by the whole process, so the destructor clears it again; otherwise a
  // later test would look in a deleted folder.
  TaskBookTest() { set_app_base_dir(tmp_.path()); }
  ~TaskBookTest() override { set_app_base_dir({}); }

  // The clock callback reads now_ on each call, so later changes reach a book that already exists.
  // It also means the book must not outlive the fixture. The id source starts at the same number
  // for each book, which keeps generated ids repeatable.
  TaskBook make(const Json& rules) {
    std::uint64_t counter = 0x100;
    return TaskBook(
        {{"task_rules", rules}}, [this] { return now_; }, [counter]() mutable { return counter++; });
  }
  // Keyed by rule id, so comparisons do not depend on the order of the rows.
  std::map<std::string, long long> counts(TaskBook& book, const std::string& who) {
    std::map<std::string, long long> out;
    for (const auto& row : book.task_progress_rows(who)) out[row.id] = row.count;
    return out;
  }
  Json file_of(const std::string& who) const { return read_json_file(task_progress_path(who)).value; }

  test::TempDir tmp_;
  // Declared after tmp_ because it uses that folder's path. Members are destroyed in reverse
  // order, so the variable is restored before the folder goes.
  test::ScopedEnv appdata_{"APPDATA", (tmp_.path() / "appdata").string()};
  LocalDateTime now_ = at(2024, 6, 12);  // a Wednesday
};

TEST_F(TaskBookTest, ConstructionCleansTheRuleList) {
  const Json rules = Json::array({
      rule("a", "kw"),
      5,
      {{"id", "b"}, {"title", "  "}, {"keyword", "kw"}},
      rule("a", "duplicate id"),
      {{"title", "no id"}, {"keyword", "kw"}},
  });
  TaskBook book = make(rules);
  // Of the five entries, the number, the rule with a blank title and the second "a" are dropped.
  // The first "a" wins, and the entry without an id stays and is given one of 12 characters.
  ASSERT_EQ(book.task_rules().size(), 2u);
  EXPECT_EQ(book.task_rules()[0].keyword, "kw");
  EXPECT_EQ(book.task_rules()[1].title, "no id");
  EXPECT_EQ(book.task_rules()[1].id.size(), 12u);
  EXPECT_TRUE(make({{"id", "x"}}).task_rules().empty());  // not a list
}

TEST_F(TaskBookTest, MatchingIsExactAndCountsOneStepPerRule) {
  // ボス is part of ボス討伐, so one message can count for both rules. The Latin keywords differ only in
  // case or width from the messages tried below.
  TaskBook book = make(Json::array(
      {rule("boss", "ボス討伐"), rule("any", "ボス", 5), rule("lower", "abc"), rule("wide", "ＡＢＣ")}));
  // The expected maps are running totals, since one book takes all the messages. The first message
  // holds its keyword twice and still adds 1. "ABC" matches neither the lower-case nor the
  // full-width rule, and the space in "ボ ス" breaks the match.
  const struct {
    const char* message;
    std::map<std::string, long long> after;
  } steps[] = {
      {"ボス討伐ボス討伐しました", {{"boss", 1}, {"any", 1}, {"lower", 0}, {"wide", 0}}},
      {"ABC", {{"boss", 1}, {"any", 1}, {"lower", 0}, {"wide", 0}}},
      {"xabcx", {{"boss", 1}, {"any", 1}, {"lower", 1}, {"wide", 0}}},
      {"ＡＢＣ", {{"boss", 1}, {"any", 1}, {"lower", 1}, {"wide", 1}}},
      {"ボ ス", {{"boss", 1}, {"any", 1}, {"lower", 1}, {"wide", 1}}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.message);
    book.apply_task_rules_from_message("Alice", s.message);
    EXPECT_EQ(counts(book, "Alice"), s.after);
  }
}

TEST_F(TaskBookTest, CountStopsAtTargetButStillWritesBothFiles) {
  TaskBook book = make(Json::array({rule("r", "kw", 3)}));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(book.apply_task_rules_from_message("Alice", "kw"));
  auto rows = book.task_progress_rows("Alice");
  EXPECT_EQ(rows[0].count, 3);
  EXPECT_TRUE(rows[0].done);
  EXPECT_EQ(rows[0].state, "完了");

  // Both files are removed so that their return proves the fourth match wrote them, although the
  // count stays at 3.
  fs::remove(task_progress_path("Alice"));
  fs::remove(get_config_path());
  EXPECT_TRUE(book.apply_task_rules_from_message("Alice", "kw"));
  EXPECT_EQ(file_of("Alice")["progress"]["r"], Json({{"period", "2024-06-12"}, {"count", 3}}));
  EXPECT_EQ(file_of("Alice")["character"], "Alice");
  EXPECT_EQ(load_config()["task_rules"], Json::array({rule("r", "kw", 3)}));
  // The return value tells whether a rule matched, not whether a count changed: the match at the
  // target gave true, and only a message without the keyword gives false.
  EXPECT_FALSE(book.apply_task_rules_from_message("Alice", "nothing here"));
}

TEST_F(TaskBookTest, NothingCountsForTheUnknownCharacter) {
  TaskBook book = make(Json::array({rule("r", "kw")}));
  // A matching message is used on purpose, so it is the character that stops the count. Neither
  // the progress folder nor the configuration may be created, yet the rule still has a row with 0.
  EXPECT_FALSE(book.apply_task_rules_from_message("(unknown)", "kw"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "task_checks"));
  EXPECT_EQ(counts(book, "(unknown)")["r"], 0);
  EXPECT_FALSE(fs::exists(get_config_path()));
}

TEST_F(TaskBookTest, StoredRecordsAreReadLoosely) {
  // One record of each kind: a count stored as text, one from yesterday, one that is no record,
  // one that is not a number, and a negative one.
  tmp_.write("task_checks/Bob.json", R"({"a": {"period": "2024-06-12", "count": "2"},
    "b": {"period": "2024-06-11", "count": 4}, "c": 7, "d": {"period": "2024-06-12", "count": "x"},
    "e": {"period": "2024-06-12", "count": -5}})");
  TaskBook book = make(
      Json::array({rule("a", "ka"), rule("b", "kb"), rule("c", "kc"), rule("d", "kd"), rule("e", "ke")}));
  EXPECT_EQ(counts(book, "Bob"),
            (std::map<std::string, long long>{{"a", 2}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", -5}}));
  book.apply_task_rules_from_message("Bob", "ka kb kc kd ke");
  // Each rule takes one step: 2 becomes 3, and the three unusable or old records start at 1. The
  // negative count goes from -5 to 0 and not to -4.
  EXPECT_EQ(counts(book, "Bob"),
            (std::map<std::string, long long>{{"a", 3}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 0}}));
}

TEST_F(TaskBookTest, BareMapFileIsRewrittenWrapped) {
  // This file holds the records at the top level, without the "character" and "progress" wrapper.
  // Its count of 1 must survive the move to the wrapped form, so one match gives 2.
  tmp_.write("task_checks/Bob.json", R"({"r": {"period": "2024-06-12", "count": 1}})");
  TaskBook book = make(Json::array({rule("r", "kw")}));
  book.apply_task_rules_from_message("Bob", "kw");
  const Json doc = file_of("Bob");
  EXPECT_EQ(doc["character"], "Bob");
  EXPECT_EQ(doc["updated_at"], "2024-06-12T12:00:00");
  EXPECT_EQ(doc["progress"]["r"]["count"], 2);
}

TEST_F(TaskBookTest, PeriodRollsOverAtMidnightAndOnMonday) {
  // The last second of Saturday, whose week began on Monday, June 3. One message counts for both
  // rules because they share a keyword.
  now_ = at(2024, 6, 8, 23, 59, 59);  // Saturday
  TaskBook book = make(Json::array({rule("d", "kw"), rule("w", "kw", 3, "weekly")}));
  book.apply_task_rules_from_message("A", "kw");
  EXPECT_FALSE(book.refresh_task_period_if_needed());

  now_ = at(2024, 6, 9, 0, 0, 0);  // Sunday: a new day, the same week
  // The first call reports the new day and remembers it, so the second has nothing to report.
  EXPECT_TRUE(book.refresh_task_period_if_needed());
  EXPECT_FALSE(book.refresh_task_period_if_needed());
  EXPECT_EQ(counts(book, "A"), (std::map<std::string, long long>{{"d", 0}, {"w", 1}}));
  // This leaves d at 1 and w at 2, so the zeros on Monday come from the new periods and not from
  // empty counts.
  book.apply_task_rules_from_message("A", "kw");

  now_ = at(2024, 6, 10, 0, 0, 0);  // Monday: both start again
  EXPECT_TRUE(book.refresh_task_period_if_needed());
  // The pair is the day and the Monday of its week, which are the same date on a Monday.
  EXPECT_EQ(book.task_period_signature(),
            std::make_pair(std::string("2024-06-10"), std::string("2024-06-10")));
  EXPECT_EQ(counts(book, "A"), (std::map<std::string, long long>{{"d", 0}, {"w", 0}}));
}

TEST_F(TaskBookTest, AClockSetBackKeepsTheNewestPeriodsCounts) {
  now_ = at(2024, 6, 10, 0, 0, 0);  // Monday
  // The high target keeps the limit from interfering with the counts.
  TaskBook book = make(Json::array({rule("d", "kw", 99), rule("w", "kw", 99, "weekly")}));
  book.apply_task_rules_from_message("A", "kw");
  book.apply_task_rules_from_message("A", "kw");

  // By this clock the day is June 9 and its week began on June 3, while the records carry June 10
  // for both. Being one and seven days ahead they still count, and the next match adds to them
  // under the date they already have.
  now_ = at(2024, 6, 9, 23, 0, 0);  // set back to Sunday: Monday's periods stay in force
  EXPECT_EQ(counts(book, "A"), (std::map<std::string, long long>{{"d", 2}, {"w", 2}}));
  book.apply_task_rules_from_message("A", "kw");
  EXPECT_EQ(file_of("A")["progress"]["d"], Json({{"period", "2024-06-10"}, {"count", 3}}));
  EXPECT_EQ(file_of("A")["progress"]["w"], Json({{"period", "2024-06-10"}, {"count", 3}}));

  now_ = at(2024, 6, 10, 0, 30, 0);  // Monday again
  EXPECT_EQ(counts(book, "A"), (std::map<std::string, long long>{{"d", 3}, {"w", 3}}));

  // A record far ahead was made by a clock set wrong forward: the true date wins.
  now_ = at(2024, 6, 25);
  // This stores June 25 for the day and June 24 for the week. Back on June 12 those lie 13 and 14
  // days ahead of the current periods, too far to be kept, so both rules read 0.
  book.apply_task_rules_from_message("A", "kw");
  now_ = at(2024, 6, 12);
  EXPECT_EQ(counts(book, "A"), (std::map<std::string, long long>{{"d", 0}, {"w", 0}}));
  book.apply_task_rules_from_message("A", "kw");
  // The next match replaces the record that was ahead, with the true date and a count starting at
  // 1.
  EXPECT_EQ(file_of("A")["progress"]["d"], Json({{"period", "2024-06-12"}, {"count", 1}}));
}

// A record keeps the date of the period it was made in, and a changed type only alters which date
// it is compared with. A daily count from June 10 equals the weekly date of June 12, which is also
// June 10, and carries over. One from June 11 does not.
TEST_F(TaskBookTest, ChangingTheTypeCarriesTheCountOnlyWithinTheSamePeriod) {
  const struct {
    LocalDateTime counted;
    const char* from;
    const char* to;
    LocalDateTime viewed;
    long long expected;
  } cases[] = {
      {at(2024, 6, 10), "daily", "weekly", at(2024, 6, 12), 1},  // Monday's daily count: this week
      {at(2024, 6, 11), "daily", "weekly", at(2024, 6, 11), 0},  // Tuesday's is not
      {at(2024, 6, 10), "weekly", "daily", at(2024, 6, 10), 1},  // weekly to daily on its Monday
      {at(2024, 6, 12), "weekly", "daily", at(2024, 6, 12), 0},  // and on no other day
      {at(2024, 6, 10), "daily", "weekly", at(2024, 6, 17), 0},  // next week
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Without this the new book would read the progress file left by the case before it.
    fs::remove_all(tmp_.path() / "task_checks");
    now_ = c.counted;
    TaskBook book = make(Json::array({rule("r", "kw", 5, c.from)}));
    book.apply_task_rules_from_message("A", "kw");
    TaskRule changed = *book.find_task_rule("r");
    changed.task_type = c.to;
    now_ = c.viewed;
    ASSERT_TRUE(book.update_task_rule("r", changed));
    EXPECT_EQ(counts(book, "A")["r"], c.expected);
  }
}

TEST_F(TaskBookTest, ChangingTheTargetKeepsTheCount) {
  TaskBook book = make(Json::array({rule("r", "kw", 5)}));
  for (int i = 0; i < 4; ++i) book.apply_task_rules_from_message("A", "kw");
  TaskRule r = *book.find_task_rule("r");
  r.target_count = 3;
  book.update_task_rule("r", r);
  // The count of 4 is above the new target of 3 and is not cut down to it. That is why raising the
  // target to 6 can open the task again at 4 of 6, and the next match makes it 5.
  auto row = book.task_progress_rows("A")[0];
  EXPECT_EQ(std::make_tuple(row.count, row.target, row.done, row.state),
            std::make_tuple(4LL, 3LL, true, std::string("完了")));
  r.target_count = 6;
  book.update_task_rule("r", r);
  row = book.task_progress_rows("A")[0];
  EXPECT_EQ(std::make_tuple(row.count, row.target, row.done, row.state),
            std::make_tuple(4LL, 6LL, false, std::string("進行中")));
  book.apply_task_rules_from_message("A", "kw");
  EXPECT_EQ(book.task_progress_rows("A")[0].count, 5);
}

TEST_F(TaskBookTest, ProgressWriteFailureKeepsCountingInMemory) {
  // A plain file takes the folder's name, so the progress files cannot be written. Matches must
  // still return true and count.
  tmp_.write("task_checks", "a file where the folder should be");
  TaskBook book = make(Json::array({rule("r", "kw", 9)}));
  EXPECT_TRUE(book.apply_task_rules_from_message("A", "kw"));
  EXPECT_TRUE(book.apply_task_rules_from_message("A", "kw"));
  EXPECT_EQ(book.task_progress_rows("A")[0].count, 2);
  fs::remove(tmp_.path() / "task_checks");
  // With the obstacle gone, the next match writes the whole count of 3, including the two that
  // could not be saved earlier.
  book.apply_task_rules_from_message("A", "kw");
  EXPECT_EQ(file_of("A")["progress"]["r"]["count"], 3);
}

TEST_F(TaskBookTest, PersistKeepsOtherConfigurationKeys) {
  // The stored rule list is junk on purpose: the book replaces that key with its own list and must
  // leave the other two as they are. The keyword comes back without its outer spaces.
  ASSERT_TRUE(persist_config({{"topmost", true}, {"task_rules", "junk"}, {"zzz", 1}}));
  TaskBook book = make(Json::array({rule("r", "  kw  ")}));
  ASSERT_TRUE(book.persist_tasks());
  const Json cfg = load_config();
  EXPECT_EQ(cfg, Json({{"topmost", true}, {"task_rules", Json::array({rule("r", "kw")})}, {"zzz", 1}}));
}

TEST_F(TaskBookTest, DeletionRemovesRulesAndTheirProgressEverywhere) {
  TaskBook book = make(Json::array({rule("gone", "kw"), rule("stays", "kw")}));
  book.apply_task_rules_from_message("Alice", "kw");
  // Bob's file is written by hand and the book has not counted for him, so the deletion has to
  // reach files on disk and not only the characters in its cache. His values are bare numbers, and
  // the one that stays must come through unchanged.
  tmp_.write("task_checks/Bob.json", R"({"character": "Bob", "progress": {"gone": 1, "stays": 2}})");
  tmp_.write("task_checks/Bad.json", R"({"gone": )");

  book.delete_task_rules({"gone"});

  ASSERT_EQ(book.task_rules().size(), 1u);
  EXPECT_EQ(book.task_rules()[0].id, "stays");
  EXPECT_EQ(load_config()["task_rules"].size(), 1u);
  EXPECT_FALSE(book.task_progress_cache().at("Alice").contains("gone"));
  EXPECT_FALSE(file_of("Alice")["progress"].contains("gone"));
  EXPECT_EQ(file_of("Bob")["progress"], Json({{"stays", 2}}));
  // A file that cannot be parsed is left byte for byte as it was and does not stop the deletion in
  // the others.
  EXPECT_EQ(read_file_bytes(tmp_.path() / "task_checks" / "Bad.json").value(), R"({"gone": )");
}

TEST_F(TaskBookTest, DuplicatesGetNewIdsAndNoProgress) {
  TaskBook book = make(Json::array({rule("r", "kw", 1)}));
  book.apply_task_rules_from_message("A", "kw");
  // The unknown id is skipped, so the result holds only the one new id. Duplicating that copy adds
  // the suffix a second time.
  const auto ids = book.duplicate_task_rules({"r", "missing"});
  ASSERT_EQ(ids.size(), 1u);
  const auto again = book.duplicate_task_rules(ids);
  ASSERT_EQ(book.task_rules().size(), 3u);
  EXPECT_EQ(book.task_rules()[1].title, "T r コピー");
  EXPECT_EQ(book.task_rules()[2].title, "T r コピー コピー");
  EXPECT_EQ(book.task_rules()[1].color, "#aabbcc");
  EXPECT_NE(ids[0], "r");
  const auto rows = book.task_progress_rows("A");
  // The target is 1, so the original is completed by a single match. The copy has its own id and
  // therefore no record, and starts at 0.
  EXPECT_TRUE(rows[0].done);
  EXPECT_EQ(rows[1].count, 0);
  // With nothing to copy the result is empty, and the stored list still has three rules.
  EXPECT_TRUE(book.duplicate_task_rules({"missing"}).empty());
  EXPECT_EQ(load_config()["task_rules"].size(), 3u);
}

TEST_F(TaskBookTest, AddAndUpdate) {
  TaskBook book = make(Json::array({rule("r", "kw")}));
  // The id in the given rule is not used: adding makes a new one, and updating below keeps "r"
  // although the new value says "other". An update for an unknown id returns false and adds
  // nothing.
  const std::string id = book.add_task_rule({"ignored", "新規", "キー", "weekly", 2, "#123456"});
  EXPECT_EQ(id.size(), 12u);
  EXPECT_EQ(book.task_rules().back(), (TaskRule{id, "新規", "キー", "weekly", 2, "#123456"}));
  EXPECT_TRUE(book.update_task_rule("r", {"other", "改", "k2", "daily", 4, "#654321"}));
  EXPECT_EQ(book.task_rules().front(), (TaskRule{"r", "改", "k2", "daily", 4, "#654321"}));
  EXPECT_FALSE(book.update_task_rule("nope", {}));
  EXPECT_EQ(load_config()["task_rules"].size(), 2u);
}

TEST_F(TaskBookTest, ReorderPermutesOnlyTheListedRulesAmongTheirPlaces) {
  TaskBook book = make(Json::array({rule("R1", "k"), rule("R2", "k"), rule("R3", "k"), rule("R4", "k")}));
  // The listed rules hold places 0, 2 and 3, and those places are filled in the order given: R4,
  // R1, R3. R2 is not listed and stays at place 1, and the unknown id takes no place.
  book.reorder_task_rules({"R4", "R1", "unknown", "R3"});
  std::vector<std::string> order;
  for (const auto& r : book.task_rules()) order.push_back(r.id);
  EXPECT_EQ(order, (std::vector<std::string>{"R4", "R2", "R1", "R3"}));
  EXPECT_EQ(load_config()["task_rules"][0]["id"], "R4");
}

}  // namespace
}  // namespace zolva
