// zolva-logtool history, run as a separate process over a history file.
#include <gtest/gtest.h>

#include <string>

#include "meter/session_store.h"
#include "meter/session_test_records.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

using test::local_time;

const std::string kTool = ZOLVA_LOGTOOL_PATH;

// Each test gets its own temporary folder and a history file holding two saved sessions. The store
// hands out ids in saving order, so Alice's session is 1 and the later one is 2, and the expected
// texts below spell those ids out. A change to the records in SetUp has to be carried into them.
class LogtoolHistory : public ::testing::Test {
 protected:
  // Alice's session spans 1:00:05 on the wall clock but ran for 3600 seconds. The two differ so
  // that a rate worked out from the wrong one shows up: 1,500 ELSO gives 1,500 an hour over 3600
  // s, but about 1,498 over 3605 s.
  void SetUp() override {
    SessionRecord a;
    a.started = local_time(2026, 12, 15, 20, 0, 0);
    a.ended = local_time(2026, 12, 15, 21, 0, 5);
    a.character = "Alice";
    a.running_sec = 3600;
    // This comes out as 10^24 in the expected outputs, far past 64 bits, so a total that went
    // through a machine integer or a double on its way would not match digit for digit.
    a.totals[SessionTotal::exp_total] = test::huge(0);
    a.totals[SessionTotal::kill_count] = 3;
    a.totals[SessionTotal::elso_total] = 1500;
    a.totals[SessionTotal::holy_water_count] = 2;
    // Only this session has minute rows. The other leaves them empty, so the JSON test sees both a
    // filled list and an empty one.
    a.minutes = {{0, 10, 1}, {59, 20, 2}};
    SessionRecord b;
    b.started = local_time(2026, 12, 16, 8, 30, 0);
    b.ended = local_time(2026, 12, 16, 8, 31, 0);
    b.character = "=ボブ, \"2\"";  // as a spreadsheet would take for a formula
    b.running_sec = 60;
    b.totals[SessionTotal::exp_total] = 100;
    b.totals[SessionTotal::rune_total] = 7;
    // The store is local to SetUp and is destroyed on return, before a test body starts the tool
    // on the same file.
    SessionStore store(db);
    store.save(a);
    store.save(b);
  }
  // The fixed arguments go in front, so a test names only the options it is about and these come
  // last on the command line.
  test::ProcessResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {kTool, "history", "--db", db.string()});
    return test::run_process(args);
  }
  // Declared before db, whose initializer calls dir.path(); members are initialized in the order
  // of declaration.
  test::TempDir dir;
  std::filesystem::path db = dir.path() / kSessionHistoryFileName;
};

// The whole output is compared, so key order and spacing are part of the contract. A small total
// such as 100 is a bare number, while 10^24 is written as a quoted string.
TEST_F(LogtoolHistory, JsonLinesNewestFirstWithExactTotals) {
  const auto r = run({"--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "{\"id\": 2, \"started\": \"2026-12-16T08:30:00\", \"ended\": \"2026-12-16T08:31:00\", "
      "\"character\": \"=ボブ, \\\"2\\\"\", \"running_sec\": 60, \"exp_total\": 100, \"rune_total\": 7, "
      "\"kill_count\": 0, \"elso_total\": 0, \"map_fragment_total\": 0, \"rubicona_powder_total\": 0, "
      "\"rubicona_crystal_total\": 0, \"holy_water_count\": 0, \"minutes\": []}\n"
      "{\"id\": 1, \"started\": \"2026-12-15T20:00:00\", \"ended\": \"2026-12-15T21:00:05\", "
      "\"character\": \"Alice\", \"running_sec\": 3600, \"exp_total\": \"1000000000000000000000000\", "
      "\"rune_total\": 0, \"kill_count\": 3, \"elso_total\": 1500, \"map_fragment_total\": 0, "
      "\"rubicona_powder_total\": 0, \"rubicona_crystal_total\": 0, \"holy_water_count\": 2, "
      "\"minutes\": [[0, 10, 1], [59, 20, 2]]}\n");
}

TEST_F(LogtoolHistory, CsvQuotesAndDisarmsFieldsAndFiltersApply) {
  auto r = run({"--csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The name gets a leading apostrophe, so a spreadsheet takes it as text, and is then quoted with
  // its inner quotes doubled. Rows end in CR LF, and the minute rows have no column here.
  EXPECT_EQ(
      r.out,
      "id,started,ended,character,running_sec,exp_total,rune_total,kill_count,elso_total,"
      "map_fragment_total,rubicona_powder_total,rubicona_crystal_total,holy_water_count\r\n"
      "2,2026-12-16T08:30:00,2026-12-16T08:31:00,\"'=ボブ, \"\"2\"\"\",60,100,7,0,0,0,0,0,0\r\n"
      "1,2026-12-15T20:00:00,2026-12-15T21:00:05,Alice,3600,1000000000000000000000000,0,3,1500,0,0,0,2\r\n");
  r = run({"--csv", "--character", "Alice"});
  EXPECT_EQ(r.out.find("ボブ"), std::string::npos);
  EXPECT_NE(r.out.find("Alice"), std::string::npos);
  // The day given is itself included: the session started on the 16th at 08:30 stays, the one
  // started on the 15th goes.
  r = run({"--csv", "--since", "2026-12-16"});
  EXPECT_NE(r.out.find("ボブ"), std::string::npos);
  EXPECT_EQ(r.out.find("Alice"), std::string::npos);
}

TEST_F(LogtoolHistory, PlainTextShowsTheWindowsFiguresAndTotals) {
  const auto r = run({"--character", "Alice"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Over exactly one hour each rate equals its total. The closing line sums only the sessions that
  // passed the filter, hence one session and the same figures.
  EXPECT_EQ(r.out,
            "2026-12-15 20:00  Alice  01:00:00  経験値 1,000,000,000,000,000,000,000,000 "
            "(1,000,000,000,000,000,000,000,000/時)  ELSO 1,500 (1,500/時)  討伐数 3\n"
            "合計 1件  計測時間 01:00:00  経験値 1,000,000,000,000,000,000,000,000 "
            "(1,000,000,000,000,000,000,000,000/時)  ELSO 1,500 (1,500/時)  討伐数 3\n");
}

TEST_F(LogtoolHistory, ExitStatusesAndNoFileYet) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--since", "2026-13-01"}, 2},
      {{"--since", "yesterday"}, 2},
      {{"--json", "--csv"}, 2},
      {{"extra"}, 2},
      {{"--bogus"}, 2},
      {{"--help"}, 0},
  };
  for (const auto& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    // Usage goes to standard output when it was asked for and to standard error when the arguments
    // were wrong.
    EXPECT_NE((c.status == 0 ? r.out : r.err).find("usage: zolva-logtool history"), std::string::npos);
  }
  // A history file named on the command line that cannot be read is an
  // error, told in the program's language; nothing is created or moved.
  dir.write("bad", std::string(4096, 'x'));
  std::filesystem::create_directories(dir.path() / "folder");
  const struct {
    const char* name;
    const char* says;
  } unreadable[] = {{"none", "ありません"}, {"folder", "フォルダがあります"}, {"bad", ""}};
  for (const auto& c : unreadable) {
    // The last entry stands for the plain text format, which has no switch of its own.
    for (const char* format : {"--json", "--csv", "--character"}) {
      std::vector<std::string> args = {kTool, "history", format, "--db", (dir.path() / c.name).string()};
      // The option needs a value. The list starts as tool, history, format, so position 3 is
      // directly behind the option.
      if (std::string_view(format) == "--character") args.insert(args.begin() + 3, "A");
      const auto r = test::run_process(args);
      EXPECT_EQ(r.status, 1) << c.name << " " << format;
      EXPECT_EQ(r.out, "") << c.name;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("disk I/O"), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.broken"));
}

// Only the line ends of the output itself are control characters.
bool only_line_ends_control(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Without the cast, the bytes of UTF-8 text could be negative where char is signed and would
    // count as below 0x20.
    const auto b = static_cast<unsigned char>(out[i]);
    // CR passes only as the first half of CR LF, so a lone one, which would move the cursor back
    // to the line start, is still reported.
    if (b == '\n' || (b == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) continue;
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

TEST_F(LogtoolHistory, ANameCannotSteerTheTerminal) {
  SessionRecord c = test::numbered_session(1, "\x1b]0;pwned\x07\r\nX\x1b[2J");
  SessionStore(db).save(c);
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--csv"}}) {
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(only_line_ends_control(r.out)) << r.out;
    // The raw string expects each control byte as visible text, a backslash and two hex digits. It
    // also covers what the check above lets through: the CR LF inside the name would pass there as
    // a line end.
    EXPECT_NE(r.out.find(R"(\x1B]0;pwned\x07\x0D\x0AX\x1B[2J)"), std::string::npos) << r.out;
  }
}

TEST_F(LogtoolHistory, ReadsWhileTheViewerHoldsTheFileOpenForWriting) {
  // Stays open until the test ends, so the tool reads the file while another process holds it.
  SessionStore viewer(db);
  // Stops here if the store did not open for writing, since the rest would then not test shared
  // use.
  ASSERT_TRUE(viewer.writable());
  SessionRecord c = test::numbered_session(1, "Carol");
  viewer.save(c);
  const auto r = run({"--csv", "--character", "Carol"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Carol"), std::string::npos);
}

}  // namespace
}  // namespace zolva
