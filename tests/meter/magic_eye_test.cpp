#include "meter/magic_eye.h"

#include <gtest/gtest.h>

#include "meter/fake_clock.h"
#include "meter/meter_figures.h"

namespace zolva {
namespace {

constexpr const char* kStart5400 = "魔法の目を使用しました。[1時間 30分 0秒]";
constexpr const char* kPause4200 = "魔法の目の持続時間が保存されました。(持続時間: [1時間 10分])";

class MagicEyeTimerTest : public ::testing::Test {
 protected:
  test::FakeClock clock;
  MagicEyeTimer timer{clock.fn()};
  std::string shown(std::string_view character) const {
    return format_hms(timer.current_magic_eye_remaining_sec(character));
  }
};

TEST_F(MagicEyeTimerTest, StartCountsDownPauseHoldsTheReportedTime) {
  EXPECT_TRUE(timer.apply_magic_eye_from_message("A", kStart5400));
  EXPECT_EQ(shown("A"), "01:30:00");
  clock.advance(0.01);
  EXPECT_EQ(shown("A"), "01:29:59");
  clock.advance(600);
  EXPECT_EQ(shown("A"), "01:19:59");

  EXPECT_TRUE(timer.apply_magic_eye_from_message("A", kPause4200));
  clock.advance(1000);
  EXPECT_EQ(shown("A"), "01:10:00");  // the stored time, held

  // Unreadable or unrelated messages change nothing and ask for no refresh.
  const MagicEyeState before = timer.magic_eye_states.at("A");
  EXPECT_FALSE(timer.apply_magic_eye_from_message("A", "魔法の目を使用しました。"));
  EXPECT_FALSE(timer.apply_magic_eye_from_message("A", "ポーションを使用しました。[30分]"));
  EXPECT_EQ(timer.magic_eye_states.at("A"), before);

  // "[ ]" as the last readable bracket empties the state.
  EXPECT_TRUE(timer.apply_magic_eye_from_message("A", "魔法の目を使用しました [10分] [ ]"));
  EXPECT_EQ(shown("A"), "00:00:00");
}

TEST_F(MagicEyeTimerTest, CountdownStopsAtZero) {
  timer.apply_magic_eye_from_message("A", "魔法の目を使用しました [2秒]");
  clock.advance(1.5);
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("A"), 0);
  clock.advance(100);
  EXPECT_EQ(shown("A"), "00:00:00");
  EXPECT_TRUE(timer.magic_eye_states.at("A").countdown_running);
}

TEST_F(MagicEyeTimerTest, StatesArePerCharacterAndLookupsCreateNone) {
  timer.apply_magic_eye_from_message("A", kStart5400);
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("B"), 0);
  EXPECT_EQ(timer.magic_eye_states.count("B"), 0u);
  // Any message creates the current character's state, whatever it says.
  EXPECT_FALSE(timer.apply_magic_eye_from_message("B", "こんにちは"));
  EXPECT_EQ(timer.magic_eye_states.count("B"), 1u);
  // An empty name is the unknown character.
  timer.apply_magic_eye_from_message("", kPause4200);
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("(unknown)"), 4200);
  EXPECT_EQ(&timer.magic_eye_state_for(""), &timer.magic_eye_state_for("(unknown)"));
}

TEST_F(MagicEyeTimerTest, UnknownStateIsHandedToDetectedCharacters) {
  struct Case {
    const char* name;
    bool own_state;
    double own_updated_offset;  // relative to the unknown state's update
    bool expect_copy;
  };
  const Case cases[] = {
      {"first", false, 0, true},   // no state of its own
      {"older", true, -5, true},   // its own record is older
      {"same", true, 0, false},    // equally recent: kept
      {"newer", true, +5, false},  // newer: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MagicEyeTimer t(clock.fn());
    const double t0 = *clock.now;
    t.apply_magic_eye_from_message("(unknown)", kStart5400);
    MagicEyeState own{100, t0 + c.own_updated_offset, false};
    if (c.own_state) t.magic_eye_states[c.name] = own;
    t.assign_unknown_magic_eye_to(c.name);
    const MagicEyeState& got = t.magic_eye_states.at(c.name);
    EXPECT_EQ(got, c.expect_copy ? t.magic_eye_states.at("(unknown)") : own);
    clock.advance(1);
  }
}

TEST_F(MagicEyeTimerTest, HandOverKeepsTheRunningCountdownAndServesLaterCharacters) {
  timer.apply_magic_eye_from_message("(unknown)", kStart5400);
  clock.advance(100);
  timer.assign_unknown_magic_eye_to("A");
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("A"), 5300);  // goes on from the same moment
  timer.apply_magic_eye_from_message("A", kPause4200);
  clock.advance(50);
  // A second character without a state of its own gets the same copy.
  timer.assign_unknown_magic_eye_to("B");
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("B"), 5250);
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("A"), 4200);
  EXPECT_EQ(timer.current_magic_eye_remaining_sec("(unknown)"), 5250);

  // Nothing to hand over: no state, an empty one, or no real name.
  MagicEyeTimer empty(clock.fn());
  empty.assign_unknown_magic_eye_to("C");
  EXPECT_EQ(empty.magic_eye_states.count("C"), 0u);
  empty.apply_magic_eye_from_message("(unknown)", "魔法の目を使用しました [ ]");
  empty.assign_unknown_magic_eye_to("C");
  EXPECT_EQ(empty.magic_eye_states.count("C"), 0u);
  timer.assign_unknown_magic_eye_to("");
  timer.assign_unknown_magic_eye_to("(unknown)");
  EXPECT_EQ(timer.magic_eye_states.size(), 3u);
}

}  // namespace
}  // namespace zolva
