// zolva-logtool contest, run as a process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "app/contest_log_analysis.h"
#include "contest/abandon_pattern_monitor.h"
#include "core/json_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

// (The build leaves this file out on Windows: it drives a child process.)
#include <sys/wait.h>

namespace zolva {
namespace {

// The status stays -1 when the process could not be started or did not exit normally, so such a
// run matches no expected exit status.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Arguments are quoted for the shell; the tests only pass temporary paths and fixed words.
ToolRun logtool(const std::string& args) {
  // The error stream is discarded, so out holds standard output alone. Tests that check error
  // texts use run_process instead.
  const std::string command = std::string("\"") + ZOLVA_LOGTOOL_PATH + "\" contest " + args + " 2>/dev/null";
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  // Exactly the n bytes read are appended, since the buffer is not NUL-terminated and the output
  // may exceed one buffer. A count of zero ends the loop.
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) run.out.append(buf.data(), n);
  // pclose() waits for the child and returns its wait status. It comes after reading to the end,
  // because closing the pipe early could kill a child that is still writing.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Within single quotes the shell takes every character literally except the single quote itself,
// so the path must not contain one.
std::string q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

class CmdContestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    patterns = dir.write("p.json", R"({"map_logs": {"MAP01": ["炎の砦"], "MAP02": ["氷の谷"]}})");
    // Three matching lines, of which the second, at 21:00, lies outside the contest hour. The
    // times are deliberately MAP02 before MAP01, so that output in log order differs from the
    // order in the pattern file.
    const std::string log =
        "<font color=\"white\">[22時05分09秒]</font><font color=\"#ff64ff\">氷の谷 開門</font>\n"
        "<font color=\"white\">[21時00分00秒]</font><font color=\"#ff64ff\">炎の砦</font>\n"
        "<font color=\"white\">[22時10分00秒]</font><font color=\"#ff64ff\">炎の砦</font>\n";
    // The same content goes under three names, so only the date in the name makes the difference:
    // a Sunday, a Monday, and 31 June, which does not exist.
    sunday = dir.write("ZolvaChatLog_2024_06_02.html", log);
    monday = dir.write("ZolvaChatLog_2024_06_03.html", log);
    bad_date = dir.write("ZolvaChatLog_2024_06_31.html", log);
  }

  test::TempDir dir;
  std::filesystem::path patterns, sunday, monday, bad_date;
};

// The 21:00 line counts among the three matches over the whole log but not among the two in the
// hour, and it is not printed.
TEST_F(CmdContestTest, PrintsStatusThenDetections) {
  const ToolRun run = logtool(q(sunday) + " --patterns " + q(patterns));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "争奪戦ログ解析完了: ZolvaChatLog_2024_06_02.html (全時間一致3件, 22-23時一致2件, 採用2件)\n"
            "22:05:09 [MAP02] 氷の谷 開門\n"
            "22:10:00 [MAP01] 炎の砦\n");
}

TEST_F(CmdContestTest, ChatCannotSteerTheTerminal) {
  // The name carries a Sunday's date, so the analysis goes ahead and the line is printed. The
  // message holds a sequence that sets the window title and one that clears the screen.
  const auto log = dir.write("ZolvaChatLog_2024_06_09.html",
                             "<font color=\"white\">[22時05分09秒]</font><font color=\"#ff64ff\">"
                             "炎の砦\x1b]0;owned\x07\x1b[2J</font>\n");
  const ToolRun run = logtool(q(log) + " --patterns " + q(patterns));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x07'), std::string::npos) << run.out;
  // The control bytes come out as visible \x1B and \x07 while the rest of the message stays
  // readable. The raw string makes these backslashes literal.
  EXPECT_NE(run.out.find(R"(炎の砦\x1B]0;owned\x07\x1B[2J)"), std::string::npos) << run.out;
}

TEST_F(CmdContestTest, JsonOutput) {
  // Options may come before the log file, and the pattern file may be joined to its option with an
  // equals sign; the second run below uses the other order and form.
  ToolRun run = logtool("--json --patterns=" + q(patterns) + " " + q(sunday));
  EXPECT_EQ(run.status, 0);
  Json j = Json::parse(run.out);
  EXPECT_EQ(j["observed"], Json::array({"MAP02", "MAP01"}));
  EXPECT_EQ(j["detected_logs"], Json::array({"22:05:09 [MAP02] 氷の谷 開門", "22:10:00 [MAP01] 炎の砦"}));
  // The status has to be the first member, so the output keeps insertion order instead of sorting
  // the keys, which would put detected_logs first.
  EXPECT_EQ(j.begin().key(), "status");

  run = logtool(q(monday) + " --json --patterns " + q(patterns));
  EXPECT_EQ(run.status, 1);
  j = Json::parse(run.out);
  EXPECT_EQ(j["status"], "選択日は日曜日ではありません: 2024-06-03");
  // A refused log still gives valid JSON with exit status 1. Null tells "not analysed" apart from
  // an empty array, which would mean that nothing was found.
  EXPECT_TRUE(j["observed"].is_null());
  EXPECT_TRUE(j["detected_logs"].is_null());
}

// Status 1 is for files that cannot be used, status 2 for a wrong command line: an unknown option,
// no log, two logs, or an option without its value.
TEST_F(CmdContestTest, ExitStatuses) {
  const std::string with = " --patterns " + q(patterns);
  const std::string broken = q(dir.write("broken.json", "{"));
  struct Case {
    std::string args;
    int status;
    std::string out_starts;
  } cases[] = {
      {q(monday) + with, 1, "選択日は日曜日ではありません: 2024-06-03\n"},
      {q(dir.path() / "none.html") + with, 1, "指定ログが見つかりません\n"},
      {q(bad_date) + with, 1, "ファイル名の日付が正しくありません: ZolvaChatLog_2024_06_31.html\n"},
      {q(sunday) + " --patterns " + q(dir.path() / "missing.json"), 1, ""},
      {q(sunday) + " --patterns " + broken, 1, ""},
      {q(sunday) + with + " --verbose", 2, ""},
      {with, 2, ""},
      {q(sunday) + " " + q(monday) + with, 2, ""},
      {q(sunday) + " --patterns", 2, ""},
      {"--help", 0, "usage: zolva-logtool contest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = logtool(c.args);
    EXPECT_EQ(run.status, c.status);
    // An empty out_starts compares two empty strings and so checks nothing about the output.
    EXPECT_EQ(run.out.substr(0, c.out_starts.size()), c.out_starts);
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");  // usage goes to the error stream
    }
  }
  // The tool must not create a pattern file that was named but is missing, unlike the monitor,
  // which writes a template in its own folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.json"));
}

// What is wrong with a pattern file or a log is named as it is: no file, not
// a regular file (a device never ends, a folder holds no text), too large.
TEST_F(CmdContestTest, NamesWhatIsWrongWithTheFiles) {
  const std::filesystem::path folder = dir.path() / "patterns.d";
  std::filesystem::create_directory(folder);
  const std::filesystem::path huge = dir.write("huge.json", "{}");
  // One byte above the limit is the smallest size that must be refused.
  std::filesystem::resize_file(huge, kMaxPatternFileBytes + 1);  // sparse: costs no disk
  // The folder bears a Monday's date, yet the expected text is about the folder, so that is
  // reported ahead of the weekday.
  const std::filesystem::path log_folder = dir.path() / "logs" / "ZolvaChatLog_2024_06_03.html";
  std::filesystem::create_directories(log_folder);
  const std::string prefix = "zolva-logtool contest: ";
  const struct {
    std::vector<std::string> args;
    // Trouble with the pattern file goes to the error stream and leaves standard output empty; a
    // log that cannot be analysed is reported on standard output instead.
    std::string out, err;
  } cases[] = {
      {{sunday.string(), "--patterns", "/dev/zero"},
       "",
       prefix + "cannot load pattern file /dev/zero: zero は通常のファイルではありません\n"},
      {{sunday.string(), "--patterns", folder.string()},
       "",
       prefix + "cannot load pattern file " + folder.string() +
           ": patterns.d は通常のファイルではありません\n"},
      {{sunday.string(), "--patterns", huge.string()},
       "",
       prefix + "cannot load pattern file " + huge.string() + ": huge.json が大きすぎます\n"},
      {{sunday.string(), "--patterns", (dir.path() / "none.json").string()},
       "",
       prefix + "pattern file not found: " + (dir.path() / "none.json").string() + "\n"},
      {{log_folder.string(), "--patterns", patterns.string()},
       std::string("ログ解析に失敗: ") + CONTEST_LOG_IS_FOLDER_TEXT + "\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    std::vector<std::string> argv = {ZOLVA_LOGTOOL_PATH, "contest"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The arguments are passed as a list and both streams are captured separately, which logtool()
    // cannot do.
    const test::ProcessResult run = test::run_process(argv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace zolva
