/*
 * Runs argument lists through parse_command_line and compares the exit status, both output texts
 * and the parsed options, then checks what turns those options into settings:
 * effective_interval_ms and resolve_log_dir. The last test joins the steps, from argv bytes
 * through utf8_command_args and the parser to a folder path. Usage, help and most error texts are
 * compared whole, so a change of wording has to be made here too. The tests share only the usage
 * line and touch no real folder.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "core/zolva_version.h"
#include "desktop/command_args.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// Opens the help text as well as the error output, so a new option changes both expectations
// through this one line.
constexpr const char* kUsage = "usage: ZolvaLogViewer [-h] [--dir DIR] [--interval-ms INTERVAL_MS]\n";

TEST(CommandLineTest, ParsesOptionsOrExplainsWhy) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Keeps "no --dir" (nullopt) apart from an empty --dir (""); the parser reports the difference
    // although resolve_log_dir later treats both alike.
    std::optional<std::string> dir;
    long long interval;
    std::string err_tail;  // "" when nothing goes to standard error
  };
  // Numbers may carry underscores and outer blanks: "1_000" gives 1000 and " 300 " gives 300. A
  // repeated option takes its last value. "-5" counts as a value, whereas "--interval-ms" after
  // --dir is an option and leaves --dir without one.
  const Case cases[] = {
      {{}, 0, std::nullopt, 700, ""},
      {{"--dir", "/logs", "--interval-ms", "50"}, 0, "/logs", 50, ""},
      {{"--dir=/a b", "--interval-ms=1_000"}, 0, "/a b", 1000, ""},
      {{"--di", "x", "--int", " 300 "}, 0, "x", 300, ""},  // unambiguous prefixes
      {{"--interval-ms", "-5"}, 0, std::nullopt, -5, ""},
      {{"--dir", ""}, 0, "", 700, ""},
      {{"--dir", "a", "--dir", "b"}, 0, "b", 700, ""},
      {{"--interval-ms", "abc"}, 2, {}, 0, "error: argument --interval-ms: invalid int value: 'abc'\n"},
      {{"--interval-ms", "1.5"}, 2, {}, 0, "error: argument --interval-ms: invalid int value: '1.5'\n"},
      {{"--interval-ms"}, 2, {}, 0, "error: argument --interval-ms: expected one argument\n"},
      {{"--dir", "--interval-ms", "5"}, 2, {}, 0, "error: argument --dir: expected one argument\n"},
      {{"--verbose"}, 2, {}, 0, "error: unrecognized arguments: --verbose\n"},
      {{"logs", "--dir", "x", "more"}, 2, {}, 0, "error: unrecognized arguments: logs more\n"},
      {{"-platform", "offscreen"}, 2, {}, 0, "error: unrecognized arguments: -platform offscreen\n"},
  };
  for (const Case& c : cases) {
    const CommandLineOutcome r = parse_command_line(c.args, "ZolvaLogViewer");
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.out, "");
    if (c.status == 0) {
      // Ends the test here when there are no options, since the next lines dereference them.
      ASSERT_TRUE(r.options);
      EXPECT_EQ(r.options->dir, c.dir);
      EXPECT_EQ(r.options->interval_ms, c.interval);
      EXPECT_EQ(r.err, "");
    } else {
      // A refused command line carries no options, so the dir and interval of those rows are mere
      // fillers and are not compared.
      EXPECT_FALSE(r.options);
      EXPECT_EQ(r.err, std::string(kUsage) + "ZolvaLogViewer: " + c.err_tail);
    }
  }
}

TEST(CommandLineTest, HelpListsTheOptionsAndEndsWithStatusZero) {
  for (const char* flag : {"-h", "--help", "--he"}) {
    // The unknown --verbose does not stop the help, because unrecognized arguments are reported
    // only after the whole line has been read; a bad interval value fails on the spot.
    const CommandLineOutcome r = parse_command_line({"--verbose", flag}, "ZolvaLogViewer");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.out, std::string(kUsage) +
                         "\nZolva log viewer (Desktop/Tk)\n\noptions:\n"
                         "  -h, --help            show this help message and exit\n"
                         "  --dir DIR             Directory containing ZolvaChatLog_*.html\n"
                         "  --interval-ms INTERVAL_MS\n"
                         "                        Polling interval in milliseconds\n");
  }
  // An error met before the help option wins.
  EXPECT_EQ(parse_command_line({"--interval-ms", "x", "-h"}, "ZolvaLogViewer").exit_status, 2);
}

TEST(CommandLineTest, VersionOnlyOnItsOwn) {
  const CommandLineOutcome alone = parse_command_line({"--version"}, "zolva-log-viewer");
  EXPECT_EQ(alone.exit_status, 0);
  EXPECT_FALSE(alone.options);
  EXPECT_EQ(alone.out, std::string("zolva-log-viewer ") + ZOLVA_VERSION + "\n");
  // Any companion, a shortened name or an attached value makes --version an error, although --di
  // and --he work as prefixes.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version", "--dir", "x"}, {"--vers"}, {"--version=1"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const CommandLineOutcome r = parse_command_line(args, "ZolvaLogViewer");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CommandLineTest, IntervalHasAFloor) {
  EXPECT_EQ(effective_interval_ms(50), 200);
  EXPECT_EQ(effective_interval_ms(-5), 200);
  EXPECT_EQ(effective_interval_ms(200), 200);
  EXPECT_EQ(effective_interval_ms(700), 700);
  // Cut to 32 bits, 2^40 would become 0, so a huge interval must be limited rather than truncated.
  EXPECT_GT(effective_interval_ms(1LL << 40), 0);
}

TEST(CommandLineTest, LogFolderComesFromOptionThenConfigurationThenCwd) {
  const fs::path cwd = "/home/p/run";
  const Json cfg = Json{{"log_dir", "/games/logs"}};
  // Paths compare element by element, so the trailing slash and the ".." in the next case must be
  // gone from the result itself for these to match.
  EXPECT_EQ(resolve_log_dir(std::string("/x/y/"), cfg, cwd), fs::path("/x/y"));
  EXPECT_EQ(resolve_log_dir(std::string("rel/../logs"), cfg, cwd), fs::path("/home/p/run/logs"));
  EXPECT_EQ(resolve_log_dir(std::string(""), cfg, cwd), fs::path("/games/logs"));
  EXPECT_EQ(resolve_log_dir(std::nullopt, cfg, cwd), fs::path("/games/logs"));
  EXPECT_EQ(resolve_log_dir(std::nullopt, Json::object(), cwd), cwd);
  EXPECT_EQ(resolve_log_dir(std::nullopt, Json{{"log_dir", ""}}, cwd), cwd);
  // A log_dir that is not text counts as absent and does not throw.
  EXPECT_EQ(resolve_log_dir(std::nullopt, Json{{"log_dir", 3}}, cwd), cwd);
}

TEST(CommandLineTest, NonAsciiLogFolderArrivesIntact) {
  // As main receives it: UTF-8 bytes, taken through the argument helper.
  std::string prog = "/opt/ゾルバ/ZolvaLogViewer", opt = "--dir", dir = "/ゲーム/チャット ログ";
  char* argv[] = {prog.data(), opt.data(), dir.data()};
  const std::vector<std::string> all = utf8_command_args(3, argv);
  // Windows hands over the process's own wide command line, not argv: the
  // Wine check starts the viewer with such a folder instead.
  if (all.empty() || all[0] != prog) GTEST_SKIP() << "arguments come from the process, not argv";
  ASSERT_EQ(all, (std::vector<std::string>{prog, opt, dir}));
  // The parser expects arguments without the program name, hence begin() + 1; the assertion above
  // guarantees that the element exists.
  const CommandLineOutcome cl = parse_command_line({all.begin() + 1, all.end()}, "ZolvaLogViewer");
  ASSERT_TRUE(cl.options);
  EXPECT_EQ(resolve_log_dir(cl.options->dir, Json::object(), "/"), fs::path(u8"/ゲーム/チャット ログ"));
}

}  // namespace
}  // namespace zolva
