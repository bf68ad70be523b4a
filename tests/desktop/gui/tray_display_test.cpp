// The real tray icon on a virtual X server with a window manager and a
// notification area: the icon appears, its menu opens on a right click and
// "終了" ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "support/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// Asks again until the answer is yes, for up to a minute: a busy machine may
// take long, and no fixed pause is ever long enough.
bool await(const std::function<bool()>& holds, std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto end = Clock::now() + bound;
  while (!holds()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

ProcessResult probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{ZOLVA_X11_PROBE_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

bool menu_shown() { return !probe({"menus"}).out.empty(); }

TEST(TrayDisplayTest, IconMenuQuitsTheProgram) {
  std::map<std::string, std::string> tools;
  for (const char* name : {"Xvfb", "openbox", "trayer", "xdotool"}) {
    const auto p = find_tool(name);
    if (!p) GTEST_SKIP() << name << " is not installed";
    tools[name] = *p;
  }
  int display = 150 + static_cast<int>(getpid() % 400);
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string name = ":" + std::to_string(display);
  RunningProcess xvfb({tools["Xvfb"], name, "-screen", "0", "1280x860x24", "-nolisten", "tcp"});
  ASSERT_TRUE(await([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }))
      << "Xvfb did not start";
  ScopedEnv env_display("DISPLAY", name);
  ScopedEnv env_platform("QT_QPA_PLATFORM", "xcb");
  RunningProcess wm({tools["openbox"]});
  ASSERT_TRUE(await([] { return probe({"wm-ready"}).status == 0; })) << "openbox did not start";
  RunningProcess tray({tools["trayer"], "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                       "--width", "80", "--height", "32", "--SetDockType", "true"});
  // A program that starts before the notification area shows no icon.
  ASSERT_TRUE(await([] { return probe({"tray-ready"}).status == 0; }))
      << "the notification area did not come up";

  TempDir dir;
  const fs::path exe = dir.path() / "ZolvaLogViewer";
  std::error_code ec;
  fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
  if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
  fs::create_directories(dir.path() / "logs");
  RunningProcess viewer({exe.string(), "--dir", (dir.path() / "logs").string()});

  std::string at;
  ASSERT_TRUE(await([&] {
    at = probe({"tray-icon", "ZolvaLogViewer"}).out;
    return !at.empty();
  })) << "no icon in the notification area";
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(at.c_str(), "%d %d", &x, &y), 2) << at;
  // The menu takes the keyboard: Up wraps to its last entry, "終了". A click
  // or keys that a busy machine lost are given again.
  int status = -1;
  bool quit = false;
  for (int attempt = 1; attempt <= 3 && !quit; ++attempt) {
    if (!menu_shown()) {
      run_process({tools["xdotool"], "mousemove", std::to_string(x), std::to_string(y), "click", "3"});
      if (!await(menu_shown, std::chrono::seconds(20))) continue;
    }
    run_process({tools["xdotool"], "key", "Up", "Return"});
    if (!await([] { return !menu_shown(); }, std::chrono::seconds(20))) continue;
    quit = viewer.wait_exit(60'000, &status);
  }
  EXPECT_TRUE(quit);
  EXPECT_EQ(status, 0);
  // Quitting saved the window state, as the close button does.
  EXPECT_TRUE(fs::exists(dir.path() / "ZolvaLogViewer.config.json"));
  // Asked to end, the X server removes its socket.
  tray.stop(SIGTERM);
  wm.stop(SIGTERM);
  xvfb.stop(SIGTERM);
}

}  // namespace
}  // namespace zolva::test
