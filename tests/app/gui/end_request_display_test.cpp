// The real viewer on a virtual X server, told to end by SIGTERM (logout,
// shutdown, kill) while its meter runs: it closes as its close button does,
// and the running session is in the history file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "core/json_file.h"
#include "core/json_read.h"
#include "meter/session_store.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

bool eventually(const std::function<bool()>& condition, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

constexpr const char* kKeyword = "経験値";

TEST(EndRequestDisplayTest, SigtermWhileTheMeterRunsKeepsTheSession) {
  std::optional<std::string> xvfb_tool = find_tool("Xvfb"), xdotool = find_tool("xdotool");
  if (!xvfb_tool || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  int display = 150 + static_cast<int>((getpid() + 7) % 400);
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string name = ":" + std::to_string(display);
  RunningProcess xvfb({*xvfb_tool, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ASSERT_TRUE(eventually([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 60000));
  ScopedEnv env_display("DISPLAY", name);
  ScopedEnv env_platform("QT_QPA_PLATFORM", "xcb");

  // The character comes from a profile file, so that the task rule counts
  // the lines: its progress file tells when a line has been dispatched (and,
  // while the meter runs, counted by the meter too).
  TempDir dir;
  const fs::path exe = dir.path() / "ZolvaLogViewer";
  std::error_code ec;
  fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
  if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
  dir.write("game/Hero.profile", "");
  Json rule = {{"id", "t"},           {"title", "exp"},    {"keyword", kKeyword}, {"task_type", "daily"},
               {"target_count", 999}, {"color", "#aabbcc"}};
  dir.write("ZolvaLogViewer.config.json",
            dump_json_text({{"zolva_install_dir", (dir.path() / "game").string()},
                            {"task_rules", Json::array({rule})}}));
  const fs::path log = dir.write("logs/ZolvaChatLog_2026_12_17.html", "");
  const fs::path progress = dir.path() / "task_checks" / "Hero.json";
  auto counted = [&] {
    const std::optional<Json> doc = parse_json_strict(read_file_bytes(progress).value_or(""));
    if (!doc || !doc->contains("progress") || !(*doc)["progress"].contains("t")) return 0LL;
    return (*doc)["progress"]["t"].value("count", 0LL);
  };
  int lines = 0;
  // One line of experience, waited for until the viewer has dispatched it.
  auto dispatched_line = [&] {
    const long long before = counted();
    std::ofstream(log, std::ios::app | std::ios::binary)
        << "<font color=\"white\">[ 12時 0分 " << ++lines << "秒 ]</font><font color=\"#ffffff\">" << kKeyword
        << "が 1000 上がりました</font><br>\n";
    return eventually([&] { return counted() > before; }, 5000);
  };

  RunningProcess viewer({exe.string(), "--dir", (dir.path() / "logs").string(), "--interval-ms", "200"});
  // Lines that the first tick finds are not counted: write until one is.
  bool ready = false;
  for (int i = 0; i < 24 && !ready; ++i) ready = dispatched_line();
  ASSERT_TRUE(ready) << "the viewer never counted a line";

  run_process({*xdotool, "key", "ctrl+alt+s"});  // the meter's hotkey
  // Two full ticks after the press: the hotkey poll has run by then.
  ASSERT_TRUE(dispatched_line());
  ASSERT_TRUE(dispatched_line());

  ::kill(viewer.pid(), SIGTERM);
  int status = -1;
  const bool ended = viewer.wait_exit(90000, &status);
  if (!ended) viewer.stop(SIGKILL);
  ASSERT_TRUE(ended) << "SIGTERM did not end the viewer";
  EXPECT_EQ(status, 0);

  SessionStore store(dir.path() / kSessionHistoryFileName, SessionStore::Mode::read_only);
  ASSERT_TRUE(store.ok()) << store.error();
  const std::vector<SessionRecord> sessions = store.sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].character, "Hero");
  EXPECT_GE(sessions[0].totals[SessionTotal::kill_count], Tally(1));
  // Closed as by the close button: the window state was saved too.
  const std::optional<Json> cfg =
      parse_json_strict(read_file_bytes(dir.path() / "ZolvaLogViewer.config.json").value_or(""));
  ASSERT_TRUE(cfg);
  EXPECT_TRUE(cfg->contains("window_geometry"));
  xvfb.stop(SIGTERM);
}

}  // namespace
}  // namespace zolva::test
