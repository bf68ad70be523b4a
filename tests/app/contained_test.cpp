// A step of the tick that fails is contained and leaves a trace.
#include "core/gui/contained.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace zolva {
namespace {

TEST(Contained, AFailingStepLeavesALineAndTheNextStepRuns) {
  test::TempDir dir;
  set_failure_log_dir(dir.path());
  bool next_ran = false;
  for (int tick = 0; tick < 5; ++tick) {
    contained([] { throw std::runtime_error("pane gone"); });
    contained([&] { next_ran = true; });
  }
  set_failure_log_dir({});  // closes the burst
  std::ifstream in(dir.path() / kFailureLogName);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  EXPECT_TRUE(next_ran);
  // The step names the place of the failing step, once, then its repeats.
  EXPECT_NE(text.find("contained_test.cpp:"), std::string::npos) << text;
  EXPECT_NE(text.find(": pane gone\n"), std::string::npos) << text;
  EXPECT_NE(text.find(": pane gone (4 times)\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zolva
