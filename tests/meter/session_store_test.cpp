/*
 * Checks how session records are stored in a SQLite file and what happens when that file is old,
 * damaged, newer than the program or not writable. Raw SQL helpers build and inspect files without
 * going through the store, and the store is then opened on them, often a second time to show what
 * reached the disk. Older files are upgraded in place, unusable ones are set aside under a
 * ".broken" name, and files from a later version are only read. Read-only openings must leave the
 * file unchanged. Tests that expect a failure to be logged, or none, point the process-wide
 * failure log at their own temporary directory and reset it afterwards.
 */
#include "meter/session_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure_log.h"
#include "core/json_file.h"
#include "meter/session_history.h"
#include "meter/session_test_records.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;
using test::local_time;
using test::numbered_session;

// Runs SQL on a file directly, as another program (or an older version of
// this one) would have left it.
void run_sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Without an open handle the calls below have nothing to work on, so the helper stops here. The
  // ASSERT is allowed because the function returns void.
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  // SQLite allocates the message, so it has to be released with sqlite3_free, which accepts null
  // when there was no error.
  sqlite3_free(err);
  sqlite3_close(db);
}

// Returns the first column of every row, joined by commas, so a query with several rows can be
// compared with one string. A statement that cannot be prepared gives an empty string, which makes
// a missing table or column show up as a mismatch.
std::string sql_text(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
  EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  std::string out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (!out.empty()) out += ",";
      const unsigned char* t = sqlite3_column_text(s, 0);
      // The text belongs to the statement and is valid only until the next step, so it is copied
      // at once. NULL is read as empty.
      out += t ? reinterpret_cast<const char*>(t) : "";
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// sessions() returns records without their minute series, which minutes(id) fetches separately.
// Expected records need the same cut before they are compared. The parameter is a copy, so the
// caller's record keeps its minutes.
SessionRecord without_minutes(SessionRecord r) {
  r.minutes.clear();
  return r;
}

class SessionStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // The path is built from dir, so dir must stay declared above it. Each test gets its own
  // directory and starts with no file.
  fs::path file = dir.path() / kSessionHistoryFileName;
};

TEST_F(SessionStoreTest, NewFileGetsTheCurrentSchemaInWalMode) {
  SessionStore store(file);
  ASSERT_TRUE(store.writable()) << store.error();
  EXPECT_EQ(store.schema_version(), SessionStore::kSchemaVersion);
  EXPECT_EQ(store.notice(), "");
  // This is asked over a second connection. It sees "wal" because that journal mode is stored in
  // the file and not only in the connection that set it.
  EXPECT_EQ(sql_text(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(sql_text(file, "PRAGMA user_version"), std::to_string(SessionStore::kSchemaVersion));
  EXPECT_TRUE(store.sessions().empty());
}

TEST_F(SessionStoreTest, SessionsComeBackWholeWithTotalsBeyondSixtyFourBits) {
  SessionStore store(file);
  SessionRecord a = numbered_session(3), b = numbered_session(7, "ボブ");
  // The id takes part in comparing records, so the one given by the store is written back before
  // the comparisons below.
  a.id = store.save(a);
  b.id = store.save(b);
  EXPECT_NE(a.id, b.id);
  {
    // A second store on the same file, opened while the first is still open, must already see both
    // sessions.
    SessionStore reopened(file);
    const std::vector<SessionRecord> all = reopened.sessions();
    // Newest first: b started in August, a in April.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], without_minutes(b));
    EXPECT_EQ(all[1], without_minutes(a));
    EXPECT_EQ(reopened.minutes(a.id), a.minutes);
    EXPECT_EQ(reopened.minutes(b.id), b.minutes);
    EXPECT_THAT(reopened.characters(), ::testing::ElementsAre("Alice", "ボブ"));
  }
}

TEST_F(SessionStoreTest, SavingAgainUpdatesTheSameSessionAndADeletedOneComesBack) {
  SessionStore store(file);
  SessionRecord r = numbered_session(1);
  r.id = store.save(r);
  r.totals[SessionTotal::exp_total] = 999;
  r.running_sec = 4000;
  // The id names a stored row, so the save replaces that row and returns the same id. The count
  // below shows that no second row was added.
  EXPECT_EQ(store.save(r), r.id);
  ASSERT_EQ(store.sessions().size(), 1u);
  EXPECT_EQ(store.sessions()[0].totals[SessionTotal::exp_total], Tally(999));

  EXPECT_TRUE(store.remove(r.id));
  // The result tells whether a row was really removed, so removing the same id again gives false.
  EXPECT_FALSE(store.remove(r.id));
  EXPECT_TRUE(store.sessions().empty());
  EXPECT_TRUE(store.minutes(r.id).empty());
  // Stopped again after the player deleted it: kept as a session of its own.
  const std::int64_t again = store.save(r);
  EXPECT_EQ(store.sessions().size(), 1u);
  EXPECT_EQ(store.minutes(again), r.minutes);
}

TEST_F(SessionStoreTest, QueriesSelectByCharacterAndStartNewestFirst) {
  SessionStore store(file);
  auto add = [&](const char* who, LocalDateTime start) {
    SessionRecord r = numbered_session(0, who);
    r.started = start;
    return store.save(r);
  };
  // The first two starts are one second apart across midnight. With December 15, 00:00:00 as the
  // lower bound, a2 is included and a1 is not, so the bound is inclusive.
  const auto a1 = add("A", local_time(2026, 12, 14, 23, 59, 59));
  const auto a2 = add("A", local_time(2026, 12, 15, 0, 0, 0));
  const auto b1 = add("B", local_time(2026, 12, 16, 8));
  const auto a3 = add("A", local_time(2026, 12, 16, 9));
  struct Case {
    std::optional<std::string> character;
    std::optional<LocalDateTime> since;
    std::vector<std::int64_t> ids;
  };
  // An absent character or start time puts no limit on the query, and when both are given both
  // must hold. The last row shows that an unknown name gives an empty list, not an error.
  const Case cases[] = {
      {std::nullopt, std::nullopt, {a3, b1, a2, a1}},
      {"A", std::nullopt, {a3, a2, a1}},
      {std::nullopt, local_time(2026, 12, 15), {a3, b1, a2}},
      {"A", local_time(2026, 12, 16), {a3}},
      {"C", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> ids;
    for (const SessionRecord& r : store.sessions({c.character, c.since})) ids.push_back(r.id);
    EXPECT_EQ(ids, c.ids) << c.character.value_or("*");
  }
}

// The first schema as version 1 of the program wrote it.
constexpr const char* kVersion1 =
    "CREATE TABLE sessions("
    " id INTEGER PRIMARY KEY,"
    " started TEXT NOT NULL, ended TEXT NOT NULL, character TEXT NOT NULL,"
    " running_sec INTEGER NOT NULL,"
    " exp TEXT NOT NULL, rune TEXT NOT NULL, kills TEXT NOT NULL, elso TEXT NOT NULL,"
    " map_fragments TEXT NOT NULL, rubicona_powder TEXT NOT NULL, rubicona_crystal TEXT NOT NULL,"
    " holy_waters TEXT NOT NULL,"
    " minutes TEXT NOT NULL);"
    "INSERT INTO sessions VALUES(5, '2026-03-01T20:00:00', '2026-03-01T21:00:00', 'Alice', 3600,"
    " '123456789012345678901234567890', '2', '3', '4', '5', '6', '7', '8', '0:10:1;3:20:2');"
    "PRAGMA user_version=1;";

TEST_F(SessionStoreTest, AVersionOneFileIsCarriedForwardWithItsSessions) {
  run_sql(file, kVersion1);
  SessionStore store(file);
  ASSERT_TRUE(store.writable()) << store.error();
  EXPECT_EQ(store.schema_version(), SessionStore::kSchemaVersion);
  EXPECT_EQ(sql_text(file, "PRAGMA user_version"), std::to_string(SessionStore::kSchemaVersion));
  // These two indexes are absent from the version 1 text, so finding them proves that the upgrade
  // step ran and that the version number was not merely raised.
  EXPECT_EQ(sql_text(file, "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
            "sessions_character,sessions_started");
  const auto all = store.sessions();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, 5);
  EXPECT_EQ(all[0].started, local_time(2026, 3, 1, 20));
  EXPECT_EQ(all[0].totals[SessionTotal::exp_total].to_string(), "123456789012345678901234567890");
  EXPECT_EQ(all[0].totals[SessionTotal::holy_water_count], Tally(8));
  // The minutes column holds minute:experience:kills entries separated by semicolons, so "3:20:2"
  // is 20 experience from 2 kills in minute 3.
  EXPECT_EQ(store.minutes(5), (std::vector<MinuteGain>{{0, 10, 1}, {3, 20, 2}}));
  // Ids carried over from the old file remain taken, and a new session must not be written over
  // session 5.
  EXPECT_NE(store.save(numbered_session(1)), 5);
  EXPECT_EQ(store.notice(), "");
}

// The second schema as version 2 of the program wrote it: the first with
// two indexes.
constexpr const char* kVersion2 =
    "CREATE TABLE sessions("
    " id INTEGER PRIMARY KEY,"
    " started TEXT NOT NULL, ended TEXT NOT NULL, character TEXT NOT NULL,"
    " running_sec INTEGER NOT NULL,"
    " exp TEXT NOT NULL, rune TEXT NOT NULL, kills TEXT NOT NULL, elso TEXT NOT NULL,"
    " map_fragments TEXT NOT NULL, rubicona_powder TEXT NOT NULL, rubicona_crystal TEXT NOT NULL,"
    " holy_waters TEXT NOT NULL,"
    " minutes TEXT NOT NULL);"
    "CREATE INDEX sessions_started ON sessions(started);"
    "CREATE INDEX sessions_character ON sessions(character, started);"
    "INSERT INTO sessions VALUES(3, '2026-11-02T19:00:00', '2026-11-02T20:30:00', 'ボブ', 5400,"
    " '987654321098765432109876543210', '11', '12', '13', '14', '15', '16', '17', '0:100:2;89:5:1');"
    "INSERT INTO sessions VALUES(8, '2026-12-16T21:05:00', '2026-12-16T21:06:10', 'Alice', 70,"
    " '0', '21', '22', '23', '24', '25', '26', '99999999999999999999999', '');"
    "PRAGMA user_version=2;";

// A session as a fixture holds it: its totals by column, distinct from one
// another so that two columns mixed up show.
struct FixtureSession {
  std::int64_t id;
  LocalDateTime started;
  std::string character;
  std::int64_t running_sec;
  // Keyed by column name, so a fixture can lack a total that its version did not have. The views
  // point at string literals, which last for the whole run.
  std::map<std::string_view, std::string_view> totals;
  std::vector<MinuteGain> minutes;
};

struct HistoryFixture {
  const char* name;
  const char* sql;
  std::vector<FixtureSession> sessions;  // newest first
};

// For a new schema version, add the SQL text it wrote and its sessions here; the parameterized
// tests then cover it. Keep the sessions newest first, as they are compared by position with what
// the store returns.
const HistoryFixture kFixtures[] = {
    {"version1",
     kVersion1,
     {{5,
       local_time(2026, 3, 1, 20),
       "Alice",
       3600,
       {{"exp", "123456789012345678901234567890"},
        {"rune", "2"},
        {"kills", "3"},
        {"elso", "4"},
        {"map_fragments", "5"},
        {"rubicona_powder", "6"},
        {"rubicona_crystal", "7"},
        {"holy_waters", "8"}},
       {{0, 10, 1}, {3, 20, 2}}}}},
    {"version2",
     kVersion2,
     {{8,
       local_time(2026, 12, 16, 21, 5),
       "Alice",
       70,
       {{"exp", "0"},
        {"rune", "21"},
        {"kills", "22"},
        {"elso", "23"},
        {"map_fragments", "24"},
        {"rubicona_powder", "25"},
        {"rubicona_crystal", "26"},
        {"holy_waters", "99999999999999999999999"}},
       {}},
      {3,
       local_time(2026, 11, 2, 19),
       "ボブ",
       5400,
       {{"exp", "987654321098765432109876543210"},
        {"rune", "11"},
        {"kills", "12"},
        {"elso", "13"},
        {"map_fragments", "14"},
        {"rubicona_powder", "15"},
        {"rubicona_crystal", "16"},
        {"holy_waters", "17"}},
       {{0, 100, 2}, {89, 5, 1}}}}},
};

// Every session of the fixture, every total intact; a total that came after
// the fixture's version reads as none gained.
void expect_fixture_sessions(const SessionStore& store, const HistoryFixture& fixture) {
  const std::vector<SessionRecord> all = store.sessions();
  // The loop indexes both lists with the same i, so a difference in length has to end the check
  // here.
  ASSERT_EQ(all.size(), fixture.sessions.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const FixtureSession& want = fixture.sessions[i];
    EXPECT_EQ(all[i].id, want.id);
    EXPECT_EQ(all[i].started, want.started);
    EXPECT_EQ(all[i].character, want.character);
    EXPECT_EQ(all[i].running_sec, want.running_sec);
    // The loop goes through the program's own table of totals and not the fixture's, so a total
    // added later is checked against old files too, with "0" expected.
    for (const SessionTotalRow& row : SESSION_TOTALS) {
      const auto it = want.totals.find(row.column);
      EXPECT_EQ(all[i].totals[row.total].to_string(), it == want.totals.end() ? "0" : it->second)
          << "session " << want.id << ", " << row.column;
    }
    EXPECT_EQ(store.minutes(want.id), want.minutes) << "session " << want.id;
  }
}

// Takes the temporary file from SessionStoreTest and adds the fixture as the test's parameter.
class HistoryFixtureTest : public SessionStoreTest, public ::testing::WithParamInterface<HistoryFixture> {};

TEST_P(HistoryFixtureTest, IsReadAndCarriedForwardWithEverySessionAndTotal) {
  run_sql(file, GetParam().sql);
  // Taken after run_sql has closed its connection, so these bytes are the file as an earlier
  // program would have left it.
  const std::string before = read_file_bytes(file).value();
  {
    // The tool, before the viewer has carried the file forward.
    SessionStore reader(file, SessionStore::Mode::read_only);
    ASSERT_TRUE(reader.ok()) << reader.error();
    expect_fixture_sessions(reader, GetParam());
  }
  // Comparing inside EXPECT_TRUE keeps the file's binary content out of the failure output.
  EXPECT_TRUE(read_file_bytes(file) == before) << "reading changed the file";
  {
    SessionStore store(file);
    ASSERT_TRUE(store.writable()) << store.error();
    EXPECT_EQ(store.notice(), "");
    EXPECT_EQ(store.schema_version(), SessionStore::kSchemaVersion);
    expect_fixture_sessions(store, GetParam());
  }
  // += changes the path it is applied to, so a temporary copy is used and the member keeps naming
  // the real file.
  EXPECT_FALSE(fs::exists(fs::path(file) += ".broken"));
  // This opening finds a file already at the current version, so it shows that the upgraded rows
  // were committed and that a second opening leaves them as they are.
  SessionStore reopened(file);
  expect_fixture_sessions(reopened, GetParam());
  EXPECT_EQ(sql_text(file, "PRAGMA user_version"), std::to_string(SessionStore::kSchemaVersion));
}

INSTANTIATE_TEST_SUITE_P(Versions, HistoryFixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// The totals as they would stand had the automatic holy-water conversions
// been counted only from a version 3 on.
std::array<SessionTotalRow, kSessionTotalCount> holy_waters_in_version3() {
  // auto makes a copy of the array, so moving the total to version 3 does not affect the table
  // that other tests use.
  auto rows = SESSION_TOTALS;
  rows[session_total_index(SessionTotal::holy_water_count)].since_version = 3;
  return rows;
}

// A file of the version before a new total has no column for it: it is
// carried forward, never set aside as damaged.
TEST_F(SessionStoreTest, AFileOfThePreviousVersionGainsTheNewTotalsColumn) {
  const auto rows = holy_waters_in_version3();
  const SessionStore::Layout version3{rows, 3};
  // Dropping the column produces a file that says version 2 and has no holy_waters. Under the
  // layout above, that is exactly what a version 2 file looks like.
  run_sql(file, std::string(kVersion2) + "ALTER TABLE sessions DROP COLUMN holy_waters;");
  const std::string before = read_file_bytes(file).value();
  // A copy, since the shared fixture must stay whole. With the entry erased, the comparison
  // expects "0" for that total.
  HistoryFixture fixture = kFixtures[1];
  for (FixtureSession& s : fixture.sessions) s.totals.erase("holy_waters");
  {
    SessionStore reader(file, SessionStore::Mode::read_only, version3);
    ASSERT_TRUE(reader.ok()) << reader.error();
    expect_fixture_sessions(reader, fixture);
  }
  EXPECT_TRUE(read_file_bytes(file) == before) << "reading changed the file";
  // The log is directed to the test's directory before the store opens, so the missing log file
  // checked below proves that nothing was reported. The reset keeps later tests from writing
  // there.
  set_failure_log_dir(dir.path());
  SessionStore store(file, SessionStore::Mode::read_write, version3);
  set_failure_log_dir({});
  ASSERT_TRUE(store.writable()) << store.error();
  EXPECT_EQ(store.notice(), "");
  EXPECT_FALSE(fs::exists(fs::path(file) += ".broken"));
  EXPECT_FALSE(fs::exists(dir.path() / kFailureLogName));
  EXPECT_EQ(store.schema_version(), 3);
  EXPECT_EQ(sql_text(file, "PRAGMA user_version"), "3");
  // Both existing rows must hold a real 0 in the added column, so that the other readers of the
  // file find a number there.
  EXPECT_EQ(sql_text(file, "SELECT holy_waters FROM sessions ORDER BY id"), "0,0");
  expect_fixture_sessions(store, fixture);
  SessionRecord r = numbered_session(2);
  r.id = store.save(r);
  const auto kept = SessionStore(file, SessionStore::Mode::read_only, version3).sessions();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.back(), without_minutes(r));  // started in March: the oldest
}

TEST_F(SessionStoreTest, AHandMadeTableWhoseIdIsNoRowidStillFindsItsRows) {
  // Cutting at the first INSERT leaves only the table definition and drops both the sample row and
  // the version number, which is set again below.
  std::string schema = std::string(kVersion1).substr(0, std::string(kVersion1).find("INSERT"));
  // Only the exact type INTEGER makes a primary key an alias of SQLite's rowid. With INT the two
  // are separate, and a row inserted without an explicit id would hold NULL there. The 22 is the
  // length of the replaced text, "id INTEGER PRIMARY KEY".
  schema.replace(schema.find("id INTEGER PRIMARY KEY"), 22, "id INT PRIMARY KEY");  // no alias of rowid
  run_sql(file, schema + "PRAGMA user_version=2;");
  SessionStore store(file);
  ASSERT_TRUE(store.writable()) << store.error();
  SessionRecord r = numbered_session(4);
  r.id = store.save(r);
  EXPECT_EQ(store.minutes(r.id), r.minutes);
  ASSERT_EQ(store.sessions().size(), 1u);
  EXPECT_EQ(store.sessions()[0].id, r.id);
  // Finding, updating and removing must all go by the id that save returned, or this would add a
  // second row.
  EXPECT_EQ(store.save(r), r.id);
  EXPECT_TRUE(store.remove(r.id));
}

struct Damage {
  const char* name;
  // A plain function pointer is enough, since the lambdas below capture nothing. Each one leaves
  // its damage at the given path with every connection closed.
  void (*make)(const fs::path& file);
};

const Damage kDamages[] = {
    {"text",
     [](const fs::path& f) { std::ofstream(f) << "these are not the sessions you are looking for\n"; }},
    {"torn pages",
     [](const fs::path& f) {
       {
         // The inner block closes the store before the bytes are read. Closing the last connection
         // moves the contents of the write-ahead log into the main file.
         SessionStore s(f);
         for (int i = 0; i < 50; ++i) s.save(numbered_session(static_cast<std::uint64_t>(i)));
       }
       std::string bytes = read_file_bytes(f).value();
       // Everything from byte 4096 on is overwritten, so the file must be clearly longer than that
       // for the damage to hit real content.
       ASSERT_GT(bytes.size(), 8192u);
       // The first 4096 bytes stay intact, so the file still starts with a valid SQLite header and
       // the damage lies deeper than a check of the header can see.
       for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
       std::ofstream(f, std::ios::binary) << bytes;
     }},
    {"another program's database",
     [](const fs::path& f) { run_sql(f, "CREATE TABLE notes(x); PRAGMA user_version=2;"); }},
    {"another program's database without a version",
     [](const fs::path& f) { run_sql(f, "CREATE TABLE notes(x);"); }},
    {"a version below zero", [](const fs::path& f) { run_sql(f, "PRAGMA user_version=-1;"); }},
    {"a file without a total its version has",
     [](const fs::path& f) {
       // The version says 2, and the layout has elso in every file of that version, so its absence
       // means damage. The same gap in a file of a later version is accepted.
       run_sql(f, std::string(kVersion2) + "ALTER TABLE sessions DROP COLUMN elso;");
     }},
    {"a version whose next step cannot be taken",
     [](const fs::path& f) {
       // The step from version 1 to 2 creates an index of this name. It already exists, so the
       // step fails although the sessions themselves are readable.
       run_sql(f, std::string(kVersion1) + "CREATE INDEX sessions_started ON sessions(started);");
     }},
};

class DamagedStoreTest : public SessionStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsSetAsideWithANoticeAndALogLineAndANewOneStarted) {
  GetParam().make(file);
  // Taken before the store opens the file. The copy set aside is compared with these bytes, so a
  // failed upgrade must leave no trace in it.
  const std::string before = read_file_bytes(file).value();
  set_failure_log_dir(dir.path());
  SessionStore store(file);
  set_failure_log_dir({});
  ASSERT_TRUE(store.writable()) << store.error();
  fs::path aside = file;
  // += appends to the file name itself; the / operator would make ".broken" an entry inside a
  // directory.
  aside += ".broken";
  EXPECT_TRUE(read_file_bytes(aside) == before) << "the file set aside is not the file as it was";
  EXPECT_THAT(store.notice(), ::testing::HasSubstr(aside.filename().string()));
  EXPECT_THAT(read_file_bytes(dir.path() / kFailureLogName).value_or(""),
              ::testing::HasSubstr("open session history"));
  EXPECT_TRUE(store.sessions().empty());
  // The replacement has to be a working file and not just an empty result, so a session is saved
  // and read back through a new store.
  store.save(numbered_session(1));
  EXPECT_EQ(SessionStore(file).sessions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamages), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may hold only letters, digits and underscores, while the kinds contain spaces and
  // an apostrophe. The cast to unsigned char is needed because std::isalnum is undefined for
  // negative values.
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(SessionStoreTest, AFileOutOfReachIsLeftAloneAndSaidSoAtOnce) {
  set_failure_log_dir(dir.path());
  fs::create_directories(file);  // nothing SQLite can open, but nothing damaged either
  SessionStore store(file);
  set_failure_log_dir({});
  EXPECT_FALSE(store.ok());
  EXPECT_THAT(store.error(), ::testing::HasSubstr("フォルダがあります"));
  EXPECT_THAT(read_file_bytes(dir.path() / kFailureLogName).value_or(""),
              ::testing::HasSubstr("open session history"));
  // The directory must stay where it is. Setting aside is for files whose content is unusable, not
  // for paths that cannot be opened as a file.
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(fs::exists(fs::path(file) += ".broken"));
  // Saving throws instead of silently dropping the record. SessionHistory is the layer that turns
  // such a failure into a status text.
  EXPECT_THROW(store.save(numbered_session(1)), std::runtime_error);
}

TEST_F(SessionStoreTest, AFileThatMayNotBeWrittenIsReadAndSaidSo) {
  {
    SessionStore writer(file);
    for (int i = 1; i <= 3; ++i) writer.save(numbered_session(i));
  }
  // Read after the writer's block has ended, so the three sessions are in the main file and the
  // comparison at the end covers them.
  const std::string bytes = read_file_bytes(file).value_or("");
  // The write bit is removed for owner, group and others alike; leaving one could still let the
  // test's user write.
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  set_failure_log_dir(dir.path());
  {
    SessionStore store(file);
    set_failure_log_dir({});
    // ok() and writable() are separate answers: this store can be read but not saved to, so a
    // caller has to ask writable() before it offers to record.
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_FALSE(store.writable());
    EXPECT_EQ(store.notice(), SESSION_HISTORY_READ_ONLY_NOTICE);
    EXPECT_EQ(store.sessions().size(), 3u);
    EXPECT_THROW(store.save(numbered_session(4)), std::runtime_error);
    // The history passes on the store's notice, which is how the reason reaches the user.
    EXPECT_EQ(SessionHistory(file).notice(), SESSION_HISTORY_READ_ONLY_NOTICE);
  }
  EXPECT_EQ(read_file_bytes(file).value_or(""), bytes);
  EXPECT_THAT(read_file_bytes(dir.path() / kFailureLogName).value_or(""), ::testing::HasSubstr("read-only"));
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(SessionStoreTest, ALaterVersionsFileIsReadButNeverChanged) {
  run_sql(file, kVersion1);
  // Only the number changes. The table is still the version 1 layout, so the store's refusal to
  // write can come only from the version it reads.
  run_sql(file, "PRAGMA user_version=9");
  SessionStore store(file);
  ASSERT_TRUE(store.ok()) << store.error();
  EXPECT_FALSE(store.writable());
  EXPECT_NE(store.notice(), "");
  EXPECT_EQ(store.sessions().size(), 1u);
  EXPECT_THROW(store.save(numbered_session(1)), std::runtime_error);
  EXPECT_EQ(sql_text(file, "PRAGMA user_version"), "9");
  EXPECT_FALSE(fs::exists(fs::path(file) += ".broken"));
}

TEST_F(SessionStoreTest, ALaterVersionsFileWithoutOneOfOurTotalsIsReadWithoutIt) {
  // The same missing column counts as damage in a version 2 file. A later version may have dropped
  // the total on purpose, so here the file is kept and read.
  run_sql(file, std::string(kVersion2) + "ALTER TABLE sessions DROP COLUMN elso; PRAGMA user_version=9;");
  const std::string before = read_file_bytes(file).value();
  SessionStore store(file);
  ASSERT_TRUE(store.ok()) << store.error();
  EXPECT_FALSE(store.writable());
  const auto all = store.sessions();
  ASSERT_EQ(all.size(), 2u);
  // Sessions come newest first, so index 1 is session 3 of the fixture. Experience and holy water
  // lie on either side of the missing column, and their correct values show that the other columns
  // did not shift.
  EXPECT_EQ(all[1].totals[SessionTotal::exp_total].to_string(), "987654321098765432109876543210");
  // A total with no column reads as 0, the same as one with nothing gained.
  EXPECT_EQ(all[1].totals[SessionTotal::elso_total], Tally(0));
  EXPECT_EQ(all[1].totals[SessionTotal::holy_water_count], Tally(17));
  EXPECT_TRUE(read_file_bytes(file) == before);
}

TEST_F(SessionStoreTest, AReaderSeesWhatTheWriterCommitsAndWritesNothing) {
  SessionStore writer(file);
  writer.save(numbered_session(1));
  SessionStore reader(file, SessionStore::Mode::read_only);
  ASSERT_TRUE(reader.ok()) << reader.error();
  EXPECT_FALSE(reader.writable());
  EXPECT_EQ(reader.sessions().size(), 1u);
  writer.save(numbered_session(2));
  // The reader was opened before this save and is not reopened, so each call to sessions() has to
  // query the file anew.
  EXPECT_EQ(reader.sessions().size(), 2u);
  EXPECT_THROW(reader.save(numbered_session(3)), std::runtime_error);
}

TEST_F(SessionStoreTest, AReaderNeitherCreatesNorSetsAside) {
  {
    // With no file at the path, a read-only opening fails and leaves nothing behind. A writing
    // store would create the file.
    SessionStore reader(file, SessionStore::Mode::read_only);
    EXPECT_FALSE(reader.ok());
  }
  EXPECT_FALSE(fs::exists(file));
  // A writing store sets such a file aside and starts a new one. The reader only reports failure
  // and leaves the file in place.
  std::ofstream(file) << "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage";
  SessionStore reader(file, SessionStore::Mode::read_only);
  EXPECT_FALSE(reader.ok());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(fs::path(file) += ".broken"));
}

// An unreadable entry is dropped alone and reading goes on behind it. After 3:1:1, minute 2 comes
// too late, -1 is negative, "4:x:1" has a non-digit and "5:1" lacks a field, yet 6:2:2 is still
// read.
TEST(SessionMinutesText, ReadsBackWhatItWroteAndDropsWhatItCannotRead) {
  const std::vector<MinuteGain> m = {{0, 5, 1}, {7, test::huge(1), 300}};
  EXPECT_EQ(decode_minutes(encode_minutes(m)), m);
  // Empty text is what a session without any gain holds, as in session 8 of the version 2 fixture,
  // so it must give an empty list.
  EXPECT_EQ(decode_minutes(""), std::vector<MinuteGain>{});
  // Out of order, negative, non-digit and short entries go; the rest stays.
  EXPECT_EQ(decode_minutes("3:1:1;2:5:5;-1:1:1;4:x:1;5:1;6:2:2;;"),
            (std::vector<MinuteGain>{{3, 1, 1}, {6, 2, 2}}));
}

}  // namespace
}  // namespace zolva
