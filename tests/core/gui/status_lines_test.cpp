// Outcomes on the main line always, on a window's own line only while an
// action of that window runs, also when it is told from deep inside.
#include "core/gui/status_lines.h"

#include <gtest/gtest.h>

#include <memory>

namespace zolva {
namespace {

TEST(StatusLinesTest, AWindowsLineHearsOnlyWhatIsDoneInIt) {
  StatusLines lines;
  StatusLines::Line tasks{""}, abandon{""};
  lines.set("tick");
  EXPECT_EQ(lines.get(), "tick");
  EXPECT_EQ(lines.all().get(), "tick");
  EXPECT_EQ(tasks.get(), "");

  lines.in_window(tasks, [&] { lines.set("added"); })();
  EXPECT_EQ(tasks.get(), "added");
  EXPECT_EQ(abandon.get(), "");
  EXPECT_EQ(lines.get(), "added");

  // The same text again still reaches a window that had not shown it.
  lines.in_window(abandon, [&] { lines.set("added"); })();
  EXPECT_EQ(abandon.get(), "added");

  // An action that runs another's: both windows acted.
  lines.in_window(tasks, [&] { lines.in_window(abandon, [&] { lines.set("both"); })(); })();
  EXPECT_EQ(tasks.get(), "both");
  EXPECT_EQ(abandon.get(), "both");

  lines.set("later");
  EXPECT_EQ(tasks.get(), "both");
  EXPECT_EQ(abandon.get(), "both");
  EXPECT_EQ(lines.get(), "later");

  // No window: the main line only.
  {
    const StatusLines::Acting none = lines.acting_in(nullptr);
    lines.set("none");
  }
  EXPECT_EQ(tasks.get(), "both");
  EXPECT_EQ(lines.get(), "none");
}

TEST(StatusLinesTest, AWindowClosedByItsOwnActionIsLeftAlone) {
  StatusLines lines;
  auto line = std::make_unique<StatusLines::Line>("");
  const auto close_then_tell = lines.in_window(*line, [&] {
    line.reset();
    lines.set("closed");
  });
  close_then_tell();
  EXPECT_EQ(lines.get(), "closed");
}

}  // namespace
}  // namespace zolva
