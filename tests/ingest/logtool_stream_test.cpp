// zolva-logtool streams its input: the output stays byte for byte what the
// tool has always printed (golden files made by the tool before it streamed,
// from a log of every awkward kind of line), and no input makes it grow.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

const std::string kTool = ZOLVA_LOGTOOL_PATH;
const fs::path kFixtures = fs::path(ZOLVA_FIXTURES_DIR) / "logtool";

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogtoolStream, OutputIsWhatItAlwaysWas) {
  const std::string log = (kFixtures / "varied.html").string();
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* golden;
  } cases[] = {
      {{"parse", log}, "", "varied.parse.jsonl"},
      {{"parse", "-"}, read_text(kFixtures / "varied.html"), "varied.parse.jsonl"},
      {{"meter", log}, "", "varied.meter.txt"},
      {{"meter", "--json", log}, "", "varied.meter.json"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = test::run_process(argv, c.input);
    EXPECT_EQ(r.status, 0) << c.golden << ": " << r.err;
    EXPECT_EQ(r.out, read_text(kFixtures / c.golden)) << c.golden;
  }
}

TEST(LogtoolStream, FollowOutputIsWhatItAlwaysWas) {
  test::TempDir dir;
  fs::copy_file(kFixtures / "varied.html", dir.path() / "ZolvaChatLog_2024_03_10.html");
  const std::string golden = read_text(kFixtures / "varied.follow.jsonl");
  test::RunningProcess follow({kTool, "follow", dir.path().string(), "--interval-ms", "50"});
  std::string out;
  while (out.size() < golden.size()) {
    const std::string line = follow.read_line(5000);
    if (line.empty()) break;
    out += line + "\n";
  }
  EXPECT_EQ(out, golden);
  EXPECT_EQ(follow.stop(SIGTERM), 0);
}

// Runs the tool under a cap on its address space: a tool that gathers its
// input (or one endless line) in memory runs out and fails.
test::ProcessResult run_capped(const std::string& command) {
  return test::run_process({"/bin/sh", "-c", "ulimit -v 300000 && " + command});
}

TEST(LogtoolStream, EndlessLinesRunInBoundedMemory) {
  // A sanitizer build reserves address space far past any cap.
  if (run_capped("'" + kTool + "' --help").status != 0) GTEST_SKIP() << "the tool cannot start under the cap";
  // 400 MB without a line feed, past the cap, then a chat line.
  const std::string zeros = "head -c 400000000 /dev/zero";
  const std::string chat = "printf '\\n<font color=\"white\">[1]</font><font color=\"#1\">after</font>\\n'";
  const auto r = run_capped("{ " + zeros + "; " + chat + "; } | '" + kTool + "' parse -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"bracket_time\": \"[1]\", \"color\": \"#1\", \"message\": \"after\", \"sec_of_day\": null}\n");
  const auto m = run_capped("{ " + zeros + "; " + chat + "; } | '" + kTool + "' meter -");
  EXPECT_EQ(m.status, 0) << m.err;
}

TEST(LogtoolStream, IntervalBeyondTheIntegerRangeIsCapped) {
  test::TempDir dir;
  dir.write("ZolvaChatLog_2024_03_07.html",
            "<font color=\"white\">[1]</font><font color=\"#1\">old</font>\n");
  for (const char* interval : {"99999999999999999999999", "-99999999999999999999999"}) {
    test::RunningProcess follow({kTool, "follow", dir.path().string(), "--interval-ms", interval});
    EXPECT_NE(follow.read_line(5000).find("\"message\": \"old\""), std::string::npos) << interval;
    EXPECT_EQ(follow.stop(SIGTERM), 0) << interval;
  }
}

}  // namespace
}  // namespace zolva
