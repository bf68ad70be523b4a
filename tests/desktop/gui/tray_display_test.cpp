// The real tray icon on a virtual X server with a window manager and a
// notification area: the icon appears, its menu opens on a right click and
// "終了" ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// Centre of the embedded icon window, read from the window tree.
std::optional<std::pair<int, int>> icon_centre(const std::string& xwininfo) {
  const std::string tree = run_process({xwininfo, "-root", "-tree"}).out;
  std::istringstream lines(tree);
  std::string line;
  bool in_panel = false;
  while (std::getline(lines, line)) {
    if (line.find("(\"panel\" \"trayer\")") != std::string::npos) in_panel = true;
    if (!in_panel || line.find("(\"ZolvaLogViewer\" \"ZolvaLogViewer\")") == std::string::npos) continue;
    int w = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
    const auto geo = line.find(")  ");
    if (geo == std::string::npos) continue;
    if (std::sscanf(line.c_str() + geo + 3, "%dx%d+%d+%d +%d+%d", &w, &h, &x, &y, &ax, &ay) == 6 && w > 1)
      return std::make_pair(ax + w / 2, ay + h / 2);
  }
  return std::nullopt;
}

TEST(TrayDisplayTest, IconMenuQuitsTheProgram) {
  std::map<std::string, std::string> tools;
  for (const char* name : {"Xvfb", "openbox", "trayer", "xdotool", "xwininfo"}) {
    const auto p = find_tool(name);
    if (!p) GTEST_SKIP() << name << " is not installed";
    tools[name] = *p;
  }
  int display = 150 + static_cast<int>(getpid() % 400);
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string name = ":" + std::to_string(display);
  RunningProcess xvfb({tools["Xvfb"], name, "-screen", "0", "1280x860x24", "-nolisten", "tcp"});
  for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ScopedEnv env_display("DISPLAY", name);
  ScopedEnv env_platform("QT_QPA_PLATFORM", "xcb");
  RunningProcess wm({tools["openbox"]});
  RunningProcess tray({tools["trayer"], "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                       "--width", "80", "--height", "32", "--SetDockType", "true"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  TempDir dir;
  const fs::path exe = dir.path() / "ZolvaLogViewer";
  std::error_code ec;
  fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
  if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
  fs::create_directories(dir.path() / "logs");
  RunningProcess viewer({exe.string(), "--dir", (dir.path() / "logs").string()});

  std::optional<std::pair<int, int>> at;
  for (int i = 0; i < 100 && !at; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    at = icon_centre(tools["xwininfo"]);
  }
  ASSERT_TRUE(at) << "no icon in the notification area";
  // The menu takes the keyboard: Up wraps to its last entry, "終了". On a
  // busy machine the menu may come up after the keys, or a sanitized build
  // may take seconds to end: then it is closed and opened again, each time
  // waiting longer.
  int status = -1;
  bool quit = false;
  for (int attempt = 1; attempt <= 3 && !quit; ++attempt) {
    run_process(
        {tools["xdotool"], "mousemove", std::to_string(at->first), std::to_string(at->second), "click", "3"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700 * attempt));
    run_process({tools["xdotool"], "key", "Up", "Return"});
    quit = viewer.wait_exit(4000 * attempt, &status);
    if (!quit) run_process({tools["xdotool"], "key", "Escape"});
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
