// One running copy per configuration folder, with the real program: a later
// start hands its folder over and exits; a copy killed outright does not
// block the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/config_keys.h"
#include "app/path_text.h"
#include "core/json_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    // The configuration folder is the executable's: each test has its own copy.
    exe = dir.path() / "ZolvaLogViewer";
    std::error_code ec;
    fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
    if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
    for (const char* name : {"a", "b", "c"}) fs::create_directories(dir.path() / name);
  }
  std::string folder(const char* name) const { return path_to_utf8(fs::canonical(dir.path() / name)); }
  // The followed folder as the running copy stored it, once it equals want.
  bool stored_log_dir_becomes(const std::string& want) const {
    for (int i = 0; i < 100; ++i) {
      const auto text = read_file_bytes(dir.path() / "ZolvaLogViewer.config.json");
      if (text) {
        const Json cfg = Json::parse(*text, nullptr, false);
        if (cfg.is_object() && cfg.value("log_dir", "") == want) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  TempDir dir;
  fs::path exe;
};

TEST_F(SingleInstanceTest, LaterStartHandsOverAndAKilledCopyDoesNotBlock) {
  RunningProcess first({exe.string(), "--dir", folder("a")});
  // Started together, either copy could take the lock: the later one starts
  // once the first holds it (it may still be starting; the hand-over waits).
  for (int i = 0; i < 200 && !fs::exists(dir.path() / "ZolvaLogViewer.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProcessResult second = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("既に起動しています"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find('\n'), second.out.size() - 1) << second.out;
  EXPECT_TRUE(stored_log_dir_becomes(folder("b")));

  // Killed outright: its lock stays behind, stale.
  first.stop(SIGKILL);
  ASSERT_TRUE(fs::exists(dir.path() / "ZolvaLogViewer.lock"));
  RunningProcess next({exe.string()});
  // The stale lock is taken over by `next`; wait until it is renewed.
  const auto stale = fs::last_write_time(dir.path() / "ZolvaLogViewer.lock");
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    const auto now = fs::last_write_time(dir.path() / "ZolvaLogViewer.lock", ec);
    if (!ec && now != stale) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  const ProcessResult later = run_process({exe.string(), "--dir", "c"});
  fs::current_path(cwd);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(stored_log_dir_becomes(folder("c"))) << "relative --dir taken against the later start's folder";
}

}  // namespace
}  // namespace zolva::test
