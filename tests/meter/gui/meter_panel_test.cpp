// The meter panel on its own: the host is all it reaches.
#include "meter/gui/meter_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "core/app_paths.h"
#include "meter/fake_clock.h"
#include "meter/gui/meter_window.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

// Stands in for the application: the host's functions read and write the fixture's members, so a
// test can change the clock or the character under a living panel.
class MeterPanelTest : public ::testing::Test {
 protected:
  // The base directory is global to the process, so the destructor sets it back for the tests that
  // follow.
  MeterPanelTest() { set_app_base_dir(dir_.path()); }
  ~MeterPanelTest() override { set_app_base_dir({}); }

  MeterPanelHost host() {
    return MeterPanelHost{
        .monotonic = [this] { return clock(); },
        .local = [] { return LocalDateTime{2026, 3, 1, 21, 0, 0, 6}; },
        .character = [this] { return character; },
        .character_key = [this]() -> std::string_view {
          // The view points into the fixture's string or at the constant, so it must not be kept
          // across a change of character.
          return character.empty() ? UNKNOWN_CHARACTER : std::string_view(character);
        },
        .visible = [](std::string_view) { return true; },
        .status = [this](const std::string& text) { status = text; },
        .switches = {.topmost_var = topmost_var, .overlay_var = overlay_var},
        .open_history = [this] { ++history_opened; },
    };
  }

  TempDir dir_;
  MonotonicClock clock = monotonic_seconds;
  std::string character;
  std::string status;
  int history_opened = 0;
  std::unique_ptr<QWidget> window;
  BoundValue<bool> topmost_var{false};
  BoundValue<bool> overlay_var{false};
};

// The application's tests replace its clock after it is built; the meter
// and the countdowns must follow.
TEST_F(MeterPanelTest, TheMeterAndTheCountdownsReadTheClockGivenAtEachUse) {
  // The panel is built while clock is still the real one. The fake time below reaches it only if
  // it calls the host's function at each use instead of keeping a clock.
  MeterPanel panel(host());
  FakeClock fake;
  clock = fake.fn();
  panel.toggle();
  EXPECT_EQ(status, meter_toggle_status(true));
  panel.meter.apply_message("経験値が 5000 上がりました");
  EXPECT_TRUE(panel.apply_magic_eye("魔法の目の持続時間が保存されました。(持続時間: [1時間 10分])"));
  fake.advance(90);
  panel.refresh();
  EXPECT_EQ(panel.texts["elapsed_var"], "00:01:30");
  EXPECT_EQ(panel.texts["exp_total_var"], "5,000");
  EXPECT_EQ(panel.texts["magic_eye_var"], "01:10:00");  // paused: it does not run down
  character = "Alice";
  // The time was saved while the character was empty, so it belongs to the unknown key. Once
  // assigned to Alice it is found under her name: 1 hour 10 minutes is 4200 s.
  panel.assign_unknown_magic_eye_to(character);
  EXPECT_EQ(panel.magic_eye_remaining_sec(), 4200);
}

TEST_F(MeterPanelTest, ItsWindowShowsItsFiguresAndItsButtonsActOnIt) {
  MeterPanel panel(host());
  panel.meter.toggle();
  panel.meter.apply_message("経験値が 1234567 上がりました");
  panel.refresh();
  window.reset(panel.create_meter_window());
  // The fixture owns the window and the panel is only given a pointer to it. The label read after
  // the reset click shows that the panel's new figures reach the window.
  panel.meter_win = window.get();  // as the window table does
  auto* w = dynamic_cast<MeterWindow*>(window.get());
  ASSERT_TRUE(w);
  // Figure labels carry the key of their text as object name, which is how the tests find them.
  auto* total = w->findChild<QLabel*>(QStringLiteral("exp_total_var"));
  ASSERT_TRUE(total);
  EXPECT_EQ(total->text().toStdString(), "1,234,567");
  w->reset_button->click();
  EXPECT_EQ(status, METER_RESET_STATUS);
  EXPECT_EQ(total->text().toStdString(), "0");
  w->history_button->click();
  EXPECT_EQ(history_opened, 1);
}

}  // namespace
}  // namespace zolva::test
