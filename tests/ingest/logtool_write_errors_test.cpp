// zolva-logtool when its output cannot be written: a full disk, a closed
// standard output, a reader that went away early. Each run says one line
// naming the error and ends non-zero, at once, instead of passing a cut
// result for a whole one or reading on for nothing. Real processes under a
// shell, since what is tested is how the tool meets its surroundings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

const std::string kTool = ZOLVA_LOGTOOL_PATH;

std::string line(const std::string& time, const std::string& message) {
  return "<font color=\"white\">" + time + "</font><font color=\"#ff64ff\">" + message + "</font><br>\n";
}

// Runs a bash script with the tool as $0's first argument; `timeout` ends a
// run that would otherwise never stop, so a hang shows as status 124.
test::ProcessResult run_script(const std::string& script, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {"/bin/bash", "-c", script, "script", kTool};
  argv.insert(argv.end(), args.begin(), args.end());
  return test::run_process(argv);
}

class LogtoolWriteErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string log;
    for (int i = 0; i < 50; ++i) log += line("[22時05分09秒]", "氷の谷 開門 " + std::to_string(i));
    sunday = dir.write("logs/ZolvaChatLog_2024_06_02.html", log);
    patterns = dir.write("p.json", R"({"map_logs": {"MAP02": ["氷の谷"]}})");
  }

  test::TempDir dir;
  fs::path sunday, patterns;
};

TEST_F(LogtoolWriteErrors, FullOrClosedOutputIsNamedAndFails) {
  const std::string full = "zolva-logtool: write error: No space left on device\n";
  const std::string closed = "zolva-logtool: write error: Bad file descriptor\n";
  const struct {
    std::string redirect;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {">/dev/full", {"parse", sunday.string()}, full},
      {">&-", {"parse", sunday.string()}, closed},
      {">/dev/full", {"meter", sunday.string()}, full},
      {">/dev/full", {"meter", "--json", sunday.string()}, full},
      {">/dev/full", {"contest", sunday.string(), "--patterns", patterns.string()}, full},
      {">/dev/full", {"contest", "--json", sunday.string(), "--patterns", patterns.string()}, full},
      {">&-", {"contest", sunday.string(), "--patterns", patterns.string()}, closed},
      {">/dev/full", {"follow", sunday.parent_path().string(), "--interval-ms", "200"}, full},
      {">/dev/full", {"parse", "--help"}, full},
      {">/dev/full", {"--help"}, full},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(c.redirect + shown);
    const auto r = run_script("timeout 30 \"$1\" \"${@:2}\" " + c.redirect, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

// With SIGPIPE ignored (as many shells and services run programs), a reader
// that stops early shows only as a failed write: the tool must stop reading
// then. Its input never ends here, so a tool that read on would never stop.
TEST_F(LogtoolWriteErrors, ReaderGoneEarlyEndsTheRun) {
  const std::string gone = "zolva-logtool: write error: Broken pipe\n";
  const auto parse = run_script(
      "trap '' PIPE; yes '<font color=\"white\">[22時05分09秒]</font><font color=\"#ff64ff\">x</font>' "
      "2>/dev/null"
      " | timeout 60 \"$1\" parse - | head -n 1 >/dev/null; echo \"${PIPESTATUS[1]}\"");
  EXPECT_EQ(parse.out, "1\n");
  EXPECT_EQ(parse.err, gone);

  // follow has written all there is and waits for lines that never come: it
  // still notices that nobody reads any more.
  for (const char* pipe_signal : {"trap '' PIPE; ", ""}) {
    SCOPED_TRACE(pipe_signal);
    const auto follow = run_script(std::string(pipe_signal) +
                                       "timeout 60 \"$1\" follow \"$2\" --interval-ms 200"
                                       " | head -n 1 >/dev/null; echo \"${PIPESTATUS[0]}\"",
                                   {sunday.parent_path().string()});
    if (*pipe_signal == '\0' && follow.out == "141\n") {
      // A write after the reader left ends the run by SIGPIPE, as standard
      // tools end; that is the race a slow build loses to `head`.
      EXPECT_EQ(follow.err, "");
    } else {
      EXPECT_EQ(follow.out, "1\n");
      EXPECT_EQ(follow.err, gone);
    }
  }
}

}  // namespace
}  // namespace zolva
