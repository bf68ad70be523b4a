// (The build leaves this file out on Windows, which has no named pipes in
// the file system.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/contest_log_analysis.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// A pipe named like a log is no log: reading it would wait for a writer.
TEST(ContestLogPipe, PipeIsNamedAsSuch) {
  AbandonPatternMonitor monitor;
  const test::TempDir logs;
  const fs::path fifo = logs.path() / "ZolvaChatLog_2024_06_03.html";  // a Monday
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ContestAnalysis result = analyze_contest_log(fifo, monitor);
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.status, "ログ解析に失敗: 通常のファイルではありません");
}

}  // namespace
}  // namespace zolva
