// Every JSON file the program reads, nested far too deep: read as unreadable
// content on a thread with Windows' main-thread stack, and the files we
// rewrite kept aside.
#include <gtest/gtest.h>

#include <string>

#include "contest/abandon_pattern_monitor.h"
#include "contest/abandon_patterns_file.h"
#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_file.h"
#include "support/small_stack.h"
#include "support/temp_dir.h"
#include "tasks/task_progress_file.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// Balanced and valid as JSON, so only the depth of 20000 arrays can make a reader refuse it.
const std::string kDeep = std::string(20000, '[') + std::string(20000, ']');

// The destructor body runs before tmp_ is destroyed, so the base folder is reset while the
// temporary one still exists.
class DeepJsonFilesTest : public ::testing::Test {
 protected:
  DeepJsonFilesTest() { set_app_base_dir(tmp_.path()); }
  ~DeepJsonFilesTest() override { set_app_base_dir({}); }

  test::TempDir tmp_;
};

TEST_F(DeepJsonFilesTest, ConfigurationIsKeptAsideAndReplaced) {
  // The depth sits under an unknown key, inside a known rule and at the root, so no position may
  // escape the limit.
  const std::string cases[] = {
      "{\"topmost\": true, \"unknown\": " + kDeep + "}",
      "{\"task_rules\": [{\"id\": \"a\", \"title\": " + kDeep + "}]}",
      kDeep,
  };
  for (const std::string& content : cases) {
    // Cut short, since the whole text is over 40000 characters.
    SCOPED_TRACE(content.substr(0, 40));
    tmp_.write("ZolvaLogViewer.config.json", content);
    // Recursion as deep as the input could exhaust this stack, in parsing as well as in freeing
    // the values.
    test::run_with_stack(test::kWindowsMainStack, [&] {
      EXPECT_EQ(load_config(), Json::object());
      EXPECT_TRUE(persist_config({{"overlay", true}}));
      EXPECT_EQ(load_config(), Json({{"overlay", true}}));
    });
    const fs::path kept = tmp_.path() / "ZolvaLogViewer.config.json.broken";
    EXPECT_EQ(read_file_bytes(kept).value_or(""), content);
    // Removed so that the next case has to produce its own copy.
    fs::remove(kept);
  }
}

TEST_F(DeepJsonFilesTest, ProgressFileIsKeptAsideAndReplaced) {
  const std::string cases[] = {
      "{\"character\": \"A\", \"progress\": {\"x\": {\"period\": " + kDeep + ", \"count\": 1}}}",
      "{\"character\": " + kDeep + ", \"progress\": {}}",
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.substr(0, 40));
    tmp_.write("task_checks/A.json", content);
    test::run_with_stack(test::kWindowsMainStack, [&] {
      EXPECT_EQ(load_task_progress_file("A"), Json::object());
      // Nothing is removed, although the first text does name "x": an unreadable file counts as
      // having no progress.
      EXPECT_EQ(remove_task_progress_from_files({"x"}, LocalDateTime{}), 0);
      save_task_progress_file("A", {{"y", {{"period", "p"}, {"count", 2}}}}, LocalDateTime{});
      // Only the new entry is there; nothing of the unreadable file is merged in.
      EXPECT_EQ(load_task_progress_file("A"), Json({{"y", {{"period", "p"}, {"count", 2}}}}));
    });
    const fs::path kept = tmp_.path() / "task_checks" / "A.json.broken";
    EXPECT_EQ(read_file_bytes(kept).value_or(""), content);
    fs::remove(kept);
  }
}

TEST_F(DeepJsonFilesTest, PatternFileIsIgnoredLikeAnyInvalidOne) {
  const fs::path path = tmp_.write(ABANDON_PATTERNS_FILE, "{\"map_logs\": {\"MAP01\": " + kDeep + "}}");
  test::run_with_stack(test::kWindowsMainStack, [&] {
    // Built inside the thread, so that anything the constructor reads is also read on the small
    // stack.
    AbandonPatternMonitor monitor(path);
    EXPECT_FALSE(monitor.reload());
    EXPECT_TRUE(monitor.map_logs().empty());
  });
}

}  // namespace
}  // namespace zolva
