/*
 * Plays through sessions by moving a fake clock and writing totals straight into a meter, then
 * checks what the recorder and the stored history make of them. The recorder compares the meter at
 * successive observations to assign gains to minutes of running time, and take turns them into a
 * record. The history works on the same meter, but saves to a SQLite file from tick while running
 * and from keep at a stop or on closing. Running time comes from the meter's clock and calendar
 * times from the caller, so the tests can move one without the other.
 */
#include "meter/session_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meter/fake_clock.h"
#include "meter/session_history.h"
#include "meter/session_test_records.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

using test::local_time;

class RecorderTest : public ::testing::Test {
 protected:
  // The clock has to be declared before the meter, whose initializer calls clock.fn(); members are
  // built in order of declaration.
  test::FakeClock clock;
  SessionMeter meter{clock.fn()};
  SessionRecorder rec;
  LocalDateTime now = local_time(2026, 12, 16, 21, 0, 0);

  // `seconds` of running time pass, then one kill with `exp` experience is seen.
  void kill_after(double seconds, std::uint64_t exp, std::string_view who = "Alice") {
    // The clock moves before the recorder observes, so the gain belongs to the end of the
    // interval: kill_after(30, ...) on a new run is seen at 30 s.
    clock.advance(seconds);
    now.second += static_cast<int>(seconds);  // only compared, never shown here
    meter.totals[SessionTotal::exp_total] += exp;
    meter.totals[SessionTotal::kill_count] += 1;
    rec.observe(meter, now, who);
  }
};

// A minute includes its last second, so second s falls in minute (s - 1) / 60: 60 gives 0, 61
// gives 1 and 181 gives 3. Minute 0 collects 100 + 50 + 7 = 157 from three kills. Minute 2 gained
// nothing and has no entry at all.
TEST_F(RecorderTest, GainsFallIntoTheMinuteOfRunningTimeTheyWereSeenIn) {
  meter.start();
  rec.observe(meter, now, "Alice");
  kill_after(30, 100);
  kill_after(29, 50);   // 59 s: still minute 0
  kill_after(1, 7);     // 60 s: the last second of minute 0
  kill_after(1, 1000);  // 61 s: minute 1
  meter.stop();
  clock.advance(600);  // stopped time is no running time
  meter.start();
  kill_after(120, 5);  // 181 s: minute 3
  EXPECT_EQ(rec.minutes(), (std::vector<MinuteGain>{{0, 157, 3}, {1, 1000, 1}, {3, 5, 1}}));
}

TEST_F(RecorderTest, TheRecordHoldsEveryTotalAndWhoPlayedWhenItBegan) {
  meter.start();
  // The session's start is set here, but "(unknown)" is not accepted as its player. The first real
  // name seen, Alice, is kept even when Bob is observed later.
  rec.observe(meter, local_time(2026, 12, 16, 20, 30), "(unknown)");
  kill_after(90, 10, "Alice");
  kill_after(10, 10, "Bob");
  // These totals change after the last observation. They still reach the record, because take goes
  // by the meter as it stands when called.
  meter.totals[SessionTotal::rune_total] = 1;
  meter.totals[SessionTotal::elso_total] = 2;
  meter.totals[SessionTotal::map_fragment_total] = 3;
  meter.totals[SessionTotal::rubicona_powder_total] = 4;
  meter.totals[SessionTotal::rubicona_crystal_total] = 5;
  meter.totals[SessionTotal::holy_water_count] = 6;
  const auto r = rec.take(meter, local_time(2026, 12, 16, 22, 0), "Bob");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->started, local_time(2026, 12, 16, 20, 30));
  EXPECT_EQ(r->ended, local_time(2026, 12, 16, 22, 0));
  EXPECT_EQ(r->character, "Alice");
  EXPECT_EQ(r->running_sec, 100);
  const SessionTotals expected{20, 1, 2, 2, 3, 4, 5, 6};
  EXPECT_EQ(r->totals, expected);
  // Both kills, at 90 s and 100 s, lie in minute 1, which covers seconds 61 to 120.
  EXPECT_EQ(r->minutes, (std::vector<MinuteGain>{{1, 20, 2}}));
}

// Either condition is enough: 60 whole seconds without a gain are kept, and so are 5 seconds with
// one. The gain here is ELSO, so experience is not required.
TEST_F(RecorderTest, ASessionUnderAMinuteWithNothingGainedIsNotKept) {
  struct Case {
    double seconds;
    bool gain;
    bool kept;
  };
  for (const Case c :
       {Case{59, false, false}, Case{60, false, true}, Case{5, true, true}, Case{0, false, false}}) {
    SessionMeter m(clock.fn());
    SessionRecorder r;
    m.start();
    r.observe(m, now, "A");
    clock.advance(c.seconds);
    if (c.gain) m.totals[SessionTotal::elso_total] = 1;
    EXPECT_EQ(r.take(m, now, "A").has_value(), c.kept) << c.seconds << " s, gain " << c.gain;
  }
}

// No observation falls between the reset and the next kill. Running time and kill count read the
// same on both sides, 10 s and 1, while experience falls from 500 to 20. The minutes gathered
// before the reset must not leak into the new session.
TEST_F(RecorderTest, AMeterResetUnnoticedStartsANewSession) {
  meter.start();
  kill_after(10, 500);
  meter.reset();
  meter.start();
  kill_after(10, 20);
  const auto r = rec.take(meter, now, "Alice");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->minutes, (std::vector<MinuteGain>{{0, 20, 1}}));
}

TEST_F(RecorderTest, HistoryKeepsOneRowPerSessionAcrossStopsAndANewOneAfterReset) {
  test::TempDir dir;
  SessionHistory history(dir.path() / "h.sqlite3");
  ASSERT_EQ(history.notice(), "");
  meter.start();
  history.tick(meter, now, "Alice");
  clock.advance(70);
  meter.totals[SessionTotal::exp_total] = 100;
  history.tick(meter, now, "Alice");
  meter.stop();
  EXPECT_EQ(history.keep(meter, now, "Alice"), "");
  meter.start();
  clock.advance(70);
  // The second save goes to the same row and replaces its figures with the meter's running totals.
  // They are not added up: experience is 300, not 400, and the time is 70 + 70 = 140.
  meter.totals[SessionTotal::exp_total] = 300;
  EXPECT_EQ(history.keep(meter, now, "Alice"), "");  // closing while it runs
  auto all = history.store().sessions();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].totals[SessionTotal::exp_total], Tally(300));
  EXPECT_EQ(all[0].running_sec, 140);

  // This saves the session and detaches it from its row, so the next keep inserts a new one. It
  // has to come before the meter's reset, which clears the totals to be saved.
  EXPECT_EQ(history.keep_and_restart(meter, now, "Alice"), "");
  meter.reset();
  meter.start();
  clock.advance(61);
  EXPECT_EQ(history.keep(meter, now, "Alice"), "");
  EXPECT_EQ(history.store().sessions().size(), 2u);
}

TEST_F(RecorderTest, ClosingAfterAStopLeavesTheSessionsEndAsItWas) {
  test::TempDir dir;
  SessionHistory history(dir.path() / "h.sqlite3");
  meter.start();
  history.tick(meter, local_time(2026, 12, 16, 20), "A");
  clock.advance(90);
  meter.stop();
  EXPECT_EQ(history.keep(meter, local_time(2026, 12, 16, 21), "A"), "");
  // The meter has not run since the last save, so the later calendar time passed here must not
  // stretch the session to 23:00.
  EXPECT_EQ(history.keep(meter, local_time(2026, 12, 16, 23), "A"), "");  // closing
  ASSERT_EQ(history.store().sessions().size(), 1u);
  EXPECT_EQ(history.store().sessions()[0].ended, local_time(2026, 12, 16, 21));
  // Started again and closed while it runs: the end moves.
  meter.start();
  clock.advance(5);
  EXPECT_EQ(history.keep(meter, local_time(2026, 12, 16, 23, 30), "A"), "");
  EXPECT_EQ(history.store().sessions()[0].ended, local_time(2026, 12, 16, 23, 30));
}

TEST_F(RecorderTest, ARunningSessionIsKeptEveryMinuteInItsOneRow) {
  test::TempDir dir;
  SessionHistory history(dir.path() / "h.sqlite3");
  auto stored = [&] {
    // Read as after a crash: by another opening of the file.
    SessionStore store(dir.path() / "h.sqlite3", SessionStore::Mode::read_only);
    return store.sessions();
  };
  meter.start();
  EXPECT_EQ(history.tick(meter, now, "A"), "");
  clock.advance(30);
  meter.totals[SessionTotal::exp_total] = 10;
  history.tick(meter, now, "A");
  // The gain already makes the session worth keeping, but tick waits for a full minute of running
  // time before its first write. The writes fall at 61 s and 121 s, and the tick at 91 s is
  // skipped.
  EXPECT_TRUE(stored().empty());
  clock.advance(31);
  history.tick(meter, now, "A");
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].running_sec, 61);
  clock.advance(30);
  meter.totals[SessionTotal::exp_total] = 20;
  history.tick(meter, now, "A");  // within the same minute: not written
  EXPECT_EQ(stored()[0].totals[SessionTotal::exp_total], Tally(10));
  clock.advance(30);
  history.tick(meter, now, "A");
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].running_sec, 121);
  EXPECT_EQ(stored()[0].totals[SessionTotal::exp_total], Tally(20));
  meter.stop();
  clock.advance(600);
  history.tick(meter, now, "A");  // stopped: nothing runs, nothing is written
  EXPECT_EQ(history.keep(meter, now, "A"), "");
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].running_sec, 121);
}

TEST_F(RecorderTest, AClockSetBackNeverEndsASessionBeforeItBegan) {
  meter.start();
  rec.observe(meter, local_time(2026, 12, 17, 0, 10), "A");
  clock.advance(120);
  const auto r = rec.take(meter, local_time(2026, 12, 16, 23, 30), "A");
  ASSERT_TRUE(r);
  // The calendar went back 40 minutes while 120 seconds ran. The end is held at the start, and the
  // running time is unaffected because it never came from the calendar.
  EXPECT_EQ(r->ended, local_time(2026, 12, 17, 0, 10));
  EXPECT_EQ(r->running_sec, 120);
}

TEST_F(RecorderTest, AFailedSaveIsASentenceForTheStatusLineNotAnException) {
  test::TempDir dir;
  // A directory in the file's place makes opening fail on any platform, with no need for
  // permissions.
  std::filesystem::create_directories(dir.path() / "h.sqlite3");
  SessionHistory history(dir.path() / "h.sqlite3");
  EXPECT_NE(history.notice(), "");
  meter.start();
  clock.advance(61);
  EXPECT_THAT(history.keep(meter, now, "A"), ::testing::StartsWith(std::string(SESSION_SAVE_FAILED_STATUS)));
  // The minute's save says it once, not every minute.
  EXPECT_THAT(history.tick(meter, now, "A"), ::testing::StartsWith(std::string(SESSION_SAVE_FAILED_STATUS)));
  clock.advance(60);
  // The empty text means only that nothing new is to be shown; it does not mean that the save
  // worked.
  EXPECT_EQ(history.tick(meter, now, "A"), "");
}

TEST_F(RecorderTest, TheLiveChartEndsAtTheCurrentMinute) {
  test::TempDir dir;
  SessionHistory history(dir.path() / "h.sqlite3");
  meter.start();
  history.tick(meter, now, "A");
  clock.advance(30);
  meter.totals[SessionTotal::exp_total] = 10;
  history.tick(meter, now, "A");
  clock.advance(60);  // 90 s: minute 1, nothing gained yet
  history.tick(meter, now, "A");
  const std::vector<double> chart = history.recent_chart(meter).values;
  ASSERT_EQ(chart.size(), 60u);
  // The last of the 60 slots is the current minute, so minute 0 sits one before it. The values are
  // hourly rates: 10 experience in one minute is 10 x 60 = 600.
  EXPECT_EQ(chart[58], 600.0);
  EXPECT_EQ(chart[59], 0.0);
}

}  // namespace
}  // namespace zolva
