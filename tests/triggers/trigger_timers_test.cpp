/*
 * Drives TriggerTimers through starting, warning, ending, saving and restoring. The time is passed
 * in as a plain number of seconds, so the tests choose their moments exactly and never wait. They
 * look at the running timers through sorted and size, while warnings and ends come back as events
 * from advance.
 */
#include "triggers/trigger_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolva {
namespace {

TimerAction action(double seconds, TimerRepeat repeat = TimerRepeat::restart, double warn = 0) {
  TimerAction a;
  a.on = true;
  a.seconds = seconds;
  a.repeat = repeat;
  a.warn_before_seconds = warn;
  a.warn_sound = "chime";
  return a;
}

std::vector<std::pair<std::string, double>> bars(const TriggerTimers& t, double now) {
  std::vector<std::pair<std::string, double>> out;
  for (const RunningTimer& r : t.sorted(now)) out.emplace_back(r.text, r.remaining(now));
  return out;
}

// At 15 a timer begun at 0 has 30 - 15 = 15 seconds left, and one begun at 5 ends at 35 and has
// 20. With keep, the second start is refused while the first runs.
TEST(TriggerTimers, RepeatRestartKeepAnother) {
  struct Case {
    TimerRepeat repeat;
    bool second_started;
    std::vector<std::pair<std::string, double>> at_15;
  } cases[] = {
      {TimerRepeat::restart, true, {{"second", 20.0}}},
      {TimerRepeat::keep, false, {{"first", 15.0}}},
      {TimerRepeat::another, true, {{"first", 15.0}, {"second", 20.0}}},
  };
  for (const Case& c : cases) {
    TriggerTimers t;
    EXPECT_TRUE(t.start(action(30, c.repeat), "boss", "first", "", 0.0));
    EXPECT_EQ(t.start(action(30, c.repeat), "boss", "second", "", 5.0), c.second_started);
    EXPECT_EQ(bars(t, 15.0), c.at_15) << static_cast<int>(c.repeat);
    // A timer of another name is never touched by these.
    EXPECT_TRUE(t.start(action(30, c.repeat), "other", "o", "", 5.0));
  }
}

TEST(TriggerTimers, SortedByTimeLeftAndEndedByName) {
  TriggerTimers t;
  t.start(action(100), "a", "a", "", 0.0);
  t.start(action(10), "b", "b", "", 0.0);
  t.start(action(50, TimerRepeat::another), "c", "c1", "", 0.0);
  t.start(action(50, TimerRepeat::another), "c", "c2", "", 0.0);
  // c1 and c2 tie at 49 and come out in the order they were started.
  EXPECT_EQ(bars(t, 1.0),
            (std::vector<std::pair<std::string, double>>{{"b", 9}, {"c1", 49}, {"c2", 49}, {"a", 99}}));
  EXPECT_EQ(t.end("c"), 2u);
  EXPECT_EQ(t.end("zzz"), 0u);
  EXPECT_EQ(t.size(), 2u);
  // Ending by name gives no event: nothing chimes for a timer another trigger stopped.
  EXPECT_TRUE(t.advance(5.0).empty());
}

TEST(TriggerTimers, WarnsOnceThenEnds) {
  TriggerTimers t;
  // A warning 10 seconds before the end of a 30 second timer is due at 20. Both moments are
  // inclusive: advance(20.0) warns and advance(30.0) ends.
  t.start(action(30, TimerRepeat::restart, 10), "boss", "x", "soon", 0.0);
  EXPECT_TRUE(t.advance(19.9).empty());
  EXPECT_FALSE(TriggerTimers::in_warning(t.sorted(19.9)[0], 19.9));
  const auto warned = t.advance(20.0);
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].kind, TimerEvent::Kind::warned);
  EXPECT_EQ(warned[0].timer.warn_text, "soon");
  EXPECT_TRUE(TriggerTimers::in_warning(t.sorted(21.0)[0], 21.0));
  EXPECT_TRUE(t.advance(25.0).empty());  // once
  const auto ended = t.advance(30.0);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].kind, TimerEvent::Kind::ended);
  EXPECT_TRUE(t.empty());
}

TEST(TriggerTimers, EventsComeInTimeOrderAndAStalledTickOnlyEnds) {
  TriggerTimers t;
  t.start(action(30, TimerRepeat::restart, 5), "late", "late", "", 0.0);
  t.start(action(10, TimerRepeat::restart, 5), "early", "early", "", 0.0);
  t.start(action(26, TimerRepeat::restart, 5), "warns", "warns", "", 0.0);
  // At 22: "early" ended at 10 (its warning at 5 passed unseen), "warns"
  // warns (due at 21), "late" is not yet due.
  const auto events = t.advance(22.0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].timer.text, "early");
  EXPECT_EQ(events[0].kind, TimerEvent::Kind::ended);
  EXPECT_EQ(events[1].timer.text, "warns");
  EXPECT_EQ(events[1].kind, TimerEvent::Kind::warned);
}

// A length must be finite and above zero. The refused starts take up no place, since the loop
// below can still fill the list to its limit.
TEST(TriggerTimers, StartsThatCannotRunAreRefused) {
  TriggerTimers t;
  EXPECT_FALSE(t.start(action(0), "a", "", "", 0.0));
  EXPECT_FALSE(t.start(action(-5), "a", "", "", 0.0));
  EXPECT_FALSE(t.start(action(std::numeric_limits<double>::infinity()), "a", "", "", 0.0));
  EXPECT_FALSE(t.start(action(std::numeric_limits<double>::quiet_NaN()), "a", "", "", 0.0));
  for (std::size_t i = 0; i < kMaxRunningTimers; ++i)
    ASSERT_TRUE(t.start(action(5, TimerRepeat::another), "a", "", "", 0.0));
  EXPECT_FALSE(t.start(action(5, TimerRepeat::another), "a", "", "", 0.0));
  // The limit is judged as if the timers of the same name were already gone, so a restart works
  // even with the list full.
  EXPECT_TRUE(t.start(action(5, TimerRepeat::restart), "a", "", "", 0.0));  // replaces them all
  EXPECT_EQ(t.size(), 1u);
}

TEST(TriggerTimers, SurviveARestartOnTheWallClock) {
  TriggerTimers before;
  // This one ends at 700, so it has 540 seconds left at 160 and 420 after 120 seconds closed.
  before.start(action(600, TimerRepeat::restart, 60), "long", "long", "w", 100.0);
  before.start(action(60), "short", "short", "", 100.0);
  // Ends at 400 and warns at 400 - 250 = 150. At 160 it has 240 seconds left, and 120 after the
  // time closed.
  before.start(action(300, TimerRepeat::restart, 250), "warned", "warned", "", 100.0);
  // This also reaches the end of "short", at 100 + 60 = 160.
  before.advance(160.0);  // "warned" has warned
  // Closed at monotonic 160 = wall 1'000'000; opened 120 s later at monotonic 5.
  const Json saved = before.to_json(160.0, 1'000'000.0);
  TriggerTimers after;
  // Saved ends are tied to the wall clock, because the first run's monotonic 160 means nothing in
  // a run that is now at 5.
  after.from_json(saved, 5.0, 1'000'120.0);
  const auto running = after.sorted(5.0);
  ASSERT_EQ(running.size(), 2u);  // "short" ran out while closed
  EXPECT_EQ(running[0].text, "warned");
  EXPECT_DOUBLE_EQ(running[0].remaining(5.0), 120.0);
  EXPECT_TRUE(running[0].warned);
  EXPECT_EQ(running[1].text, "long");
  EXPECT_DOUBLE_EQ(running[1].remaining(5.0), 420.0);
  EXPECT_EQ(running[1].warn_text, "w");
  EXPECT_EQ(running[1].warn_sound, "chime");
  EXPECT_TRUE(after.advance(6.0).empty());  // the one that warned does not again

  // A clock set back cannot make a timer longer than it was.
  TriggerTimers back;
  // With the wall clock at 0 the saved end lies about a million seconds ahead, so the time left is
  // cut to the full length, 600.
  back.from_json(saved, 0.0, 0.0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back.sorted(0.0)[1].remaining(0.0), 600.0);
}

TEST(TriggerTimers, DamagedDocumentsRestoreWhatIsUsable) {
  // Restored at wall time 100, this has 30 seconds left. It stands in the list twice, and both
  // copies are kept even though they share a name.
  const Json good = {{"name", "n"}, {"duration", 60.0}, {"ends_at_unix", 130.0}};
  Json doc = Json::object();
  doc["timers"] = Json::array({good, 5, Json{{"name", 7}, {"duration", 60.0}, {"ends_at_unix", 130.0}},
                               Json{{"name", "no end"}, {"duration", 60.0}},
                               Json{{"name", "huge"}, {"duration", 1e300}, {"ends_at_unix", 130.0}},
                               Json{{"name", "neg"}, {"duration", -1.0}, {"ends_at_unix", 130.0}}, good});
  TriggerTimers t;
  t.from_json(doc, 0.0, 100.0);
  EXPECT_EQ(t.size(), 2u);
  for (const Json& bad : {Json(), Json(3), Json::array(), Json{{"timers", "x"}}}) {
    // A restore replaces what was there: the first bad document clears the two timers left from
    // above.
    t.from_json(bad, 0.0, 100.0);
    EXPECT_TRUE(t.empty());
  }
}

}  // namespace
}  // namespace zolva
