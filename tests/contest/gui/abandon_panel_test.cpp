// The abandon panel on its own: the host is all it reaches.
#include "contest/gui/abandon_panel.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app_paths.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

// The last field is the weekday, with 6 for Sunday. It is given by hand here and has to agree with
// the date, because the contest hour is judged by it.
const LocalDateTime kSunday2210{2026, 3, 1, 22, 10, 0, 6};
constexpr const char* kPatterns = R"({"map_logs": {"MAP01": ["黒竜の塔"]}})";

class AbandonPanelTest : public ::testing::Test {
 protected:
  // The folder and the pattern file must be in place before a test creates the monitor, which
  // loads its definitions at that point.
  AbandonPanelTest() {
    set_app_base_dir(dir_.path());
    dir_.write("abandon_patterns.json", kPatterns);
  }
  ~AbandonPanelTest() override { set_app_base_dir({}); }

  // The callbacks capture the fixture and read picked and analyze when they are called, so a test
  // may set both after building the panel. The panel must not outlive the fixture.
  AbandonPanelHost host() {
    return AbandonPanelHost{
        .local = [] { return kSunday2210; },
        .dispatch_time = [] { return kSunday2210; },
        .pattern_var = pattern_var,
        .status_var = status_var,
        .pick_file = [this](const std::string&, const FileFilters&,
                            const std::filesystem::path&) { return picked; },
        .log_folder = [this] { return dir_.path(); },
        .analyze_log = [this](const std::filesystem::path& path,
                              AbandonPatternMonitor& monitor) { return analyze(path, monitor); },
        .switches = {.topmost_var = topmost_var, .overlay_var = overlay_var},
    };
  }

  TempDir dir_;
  BoundValue<std::string> pattern_var{"争奪戦検知: 0件"};
  StatusLines status_var;
  BoundValue<bool> topmost_var{false};
  BoundValue<bool> overlay_var{false};
  std::optional<std::filesystem::path> picked;
  std::function<std::string(const std::filesystem::path&, AbandonPatternMonitor&)> analyze;
};

TEST_F(AbandonPanelTest, AnAnalysisThatFailsPartWaySaysWhyAndShowsWhatItRecorded) {
  AbandonPanel panel(host());
  panel.create_monitor();
  int runs = 0;
  analyze = [&](const std::filesystem::path&, AbandonPatternMonitor& monitor) -> std::string {
    ++runs;
    EXPECT_TRUE(monitor.feed("黒竜の塔", kSunday2210));
    throw std::runtime_error("読み取りエラー");
  };
  panel.analyze_log_file();  // cancelled: nothing runs
  EXPECT_EQ(runs, 0);
  // The file need not exist, since only the replaced analysis receives the path.
  picked = dir_.path() / "ZolvaChatLog_2026_03_01.html";
  panel.analyze_log_file();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(status_var.get(), "ログ解析に失敗: 読み取りエラー");
  EXPECT_EQ(pattern_var.get(), "争奪戦検知: 1件");
}

// create_monitor() is left out on purpose. Feeding returns false, and refreshing or resetting
// leaves both texts untouched.
TEST_F(AbandonPanelTest, WithoutAMonitorNothingCountsUntilAReloadBuildsOne) {
  AbandonPanel panel(host());
  EXPECT_FALSE(panel.feed("黒竜の塔", kSunday2210));
  panel.refresh();
  panel.reset_today();
  EXPECT_EQ(pattern_var.get(), "争奪戦検知: 0件");
  EXPECT_EQ(status_var.get(), "");
  panel.reload_patterns();
  // The reload had to build the monitor itself; with the monitor in place the same message and
  // time now count.
  ASSERT_TRUE(panel.abandon_monitor);
  EXPECT_NE(status_var.get(), "");
  EXPECT_TRUE(panel.feed("黒竜の塔", kSunday2210));
}

}  // namespace
}  // namespace zolva::test
