#pragma once
// A program folder of its own for each contest test, and local times by date.
#include <gtest/gtest.h>

#include <string_view>

#include "contest/abandon_patterns_file.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "support/temp_dir.h"

namespace zolva::test {

inline LocalDateTime at(int y, int mo, int d, int h, int mi, int s) {
  return LocalDateTime{y, mo, d, h, mi, s, weekday_of(y, mo, d)};
}

// 2024-06-02 and 2024-06-09 are Sundays.
inline LocalDateTime sunday(int h, int mi, int s) { return at(2024, 6, 2, h, mi, s); }

class ContestTest : public ::testing::Test {
 protected:
  void SetUp() override { set_app_base_dir(dir.path()); }
  void TearDown() override { set_app_base_dir({}); }

  void write_patterns(std::string_view json) const { dir.write(ABANDON_PATTERNS_FILE, json); }

  TempDir dir;
};

}  // namespace zolva::test
