/*
 * Feeds whole message lines to a SessionMeter and compares its public totals, breakdowns and logs
 * with expected values, then tests its stopwatch and hourly rates on a clock moved by hand. The
 * counting tests expect each total as decimal text and use a new meter for each row, so one line's
 * effect is seen alone. The timing tests build the meter on the fake clock, where time passes only
 * through advance and counts only between start and stop. The rates divide by the same whole
 * seconds that the elapsed time reports.
 */
#include "meter/session_meter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "meter/fake_clock.h"
#include "meter/recognizers.h"

namespace zolva {
namespace {

using Breakdown = std::map<std::string, std::uint64_t>;

// Turning the amounts into text lets a failure print them and lets the expected maps be written as
// plain strings. The keys then sort as text, which does not matter for comparing two maps.
Breakdown as_text(const std::map<Tally, std::uint64_t>& b) {
  Breakdown out;
  for (const auto& [amount, count] : b) out[amount.to_string()] = count;
  return out;
}

// The defaults describe a meter that has counted nothing. A case names only what its line changes,
// and everything it leaves out is still checked to be zero or empty.
struct Totals {
  std::string exp = "0", rune = "0", kill = "0", fragments = "0", elso = "0", powder = "0", crystal = "0";
  Breakdown fragment_breakdown = {}, elso_breakdown = {};
};

// The holy-water count and the message logs are not compared here, so a test that depends on them
// has to check them itself.
void expect_totals(const SessionMeter& m, const Totals& t) {
  EXPECT_EQ(m.totals[SessionTotal::exp_total].to_string(), t.exp);
  EXPECT_EQ(m.totals[SessionTotal::rune_total].to_string(), t.rune);
  EXPECT_EQ(m.totals[SessionTotal::kill_count].to_string(), t.kill);
  EXPECT_EQ(m.totals[SessionTotal::map_fragment_total].to_string(), t.fragments);
  EXPECT_EQ(m.totals[SessionTotal::elso_total].to_string(), t.elso);
  EXPECT_EQ(m.totals[SessionTotal::rubicona_powder_total].to_string(), t.powder);
  EXPECT_EQ(m.totals[SessionTotal::rubicona_crystal_total].to_string(), t.crystal);
  EXPECT_EQ(as_text(m.map_fragment_breakdown), t.fragment_breakdown);
  EXPECT_EQ(as_text(m.elso_breakdown), t.elso_breakdown);
}

// Kills follow experience sentences, at most one per line: two sentences in a line give one kill,
// and an amount of bare commas still gives one. Point and scroll amounts are multiplied by the
// item count, 1,000 x 3 = 3000. A zero from the point form is entered in the breakdown, while
// "0ELSO" leaves no entry. If both fragment forms stand in one line, the single form decides and 1
// is counted, not 5.
TEST(SessionMeter, CountsOneDisplayedLine) {
  struct Case {
    const char* text;
    Totals totals;
  };
  const Case cases[] = {
      {"[ 12時 34分 56秒 ] ルーン経験値が 1,234 上がりました", {.rune = "1234"}},
      {"経験値が 5,000 上がりました。ルーン経験値が 20 上がりました",
       {.exp = "5000", .rune = "20", .kill = "1"}},
      {"経験値が 100 上がりました 経験値が 200 上がりました", {.exp = "100", .kill = "1"}},
      // Soul experience counts nothing of experience, but the rest of the line still counts.
      {"ソウル経験値が 999 上がりました 経験値が 5 上がりました [ルビコナコアの粉]を[2]個獲得しました",
       {.powder = "2"}},
      {"[ 12時 34分 56秒 ] [ELSO 1,000ポイント]を[3]個獲得しました",
       {.elso = "3000", .elso_breakdown = {{"3000", 1}}}},
      {"[ELSO 0ポイント]を[2]個獲得しました", {.elso_breakdown = {{"0", 1}}}},
      {"0ELSOを獲得しました", {}},
      {"1.5万ELSOを獲得しました", {.elso = "15000", .elso_breakdown = {{"15000", 1}}}},
      {"1.13万ELSOを獲得しました", {.elso = "11300", .elso_breakdown = {{"11300", 1}}}},
      {"[ELSOスクロール(500ポイント)] アイテムを 2個獲得", {.elso = "1000", .elso_breakdown = {{"1000", 1}}}},
      // The ELSO forms are independent: a line holding two counts twice.
      {"[ELSO 10ポイント]を[1]個獲得しました 20ELSOを獲得しました",
       {.elso = "30", .elso_breakdown = {{"10", 1}, {"20", 1}}}},
      {"[偽・月の女王の軍の地図の切れ端]アイテムを 3個獲得しました",
       {.fragments = "3", .fragment_breakdown = {{"3", 1}}}},
      {"[偽・月の女王の軍の地図の切れ端] アイテムを 5個獲得しました [偽・月の女王の軍の地図の切れ端] "
       "アイテムを手に入れました",
       {.fragments = "1", .fragment_breakdown = {{"1", 1}}}},
      {"[ルビコナコアの結晶]を[１２]個獲得しました", {.crystal = "12"}},
      // An amount made of commas reads as 0 and breaks nothing.
      {"経験値が , 上がりました", {.kill = "1"}},
      {"経験値が 1234567890123456789012345678901234567890 上がりました",
       {.exp = "1234567890123456789012345678901234567890", .kill = "1"}},
      {"[ELSO 99999999999999999999ポイント]を[99999999999999999999]個獲得しました",
       {.elso = "9999999999999999999800000000000000000001",
        .elso_breakdown = {{"9999999999999999999800000000000000000001", 1}}}},
      {"[ 1時 2分 3秒 ] こんにちは、経験値の話です", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SessionMeter m;
    m.apply_message(c.text);
    expect_totals(m, c.totals);
  }
}

// Lines are screened for each family's words in blocks of bytes; a word
// must be found wherever it falls against the blocks, up to the line's end.
TEST(SessionMeter, FindsEachFamilyAtEveryOffset) {
  struct Case {
    const char* text;
    Totals totals;
  };
  const Case cases[] = {
      {"経験値が 7 上がりました", {.exp = "7", .kill = "1"}},
      {"[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました",
       {.fragments = "1", .fragment_breakdown = {{"1", 1}}}},
      {"2ELSOを獲得しました", {.elso = "2", .elso_breakdown = {{"2", 1}}}},
      {"[ルビコナコアの粉]を[4]個獲得しました", {.powder = "4"}},
  };
  for (const Case& c : cases) {
    // Pads of 0 to 40 bytes put each word at 41 successive offsets, which covers every alignment
    // against blocks of up to 41 bytes.
    for (std::size_t pad = 0; pad <= 40; ++pad) {
      // The padding must not be a digit: one placed before "2ELSO" would become part of the
      // amount.
      const std::string text = std::string(pad, pad % 2 ? 'x' : ' ') + c.text;
      SCOPED_TRACE(text);
      SessionMeter m;
      m.apply_message(text);
      expect_totals(m, c.totals);
    }
  }
  SessionMeter m;
  // These lines are shorter than any family's word, and some are the beginning of one. Screening
  // has to handle a line with less than a word in it and count nothing.
  for (const char* tiny : {"", "E", "EL", "経"}) m.apply_message(tiny);
  expect_totals(m, {});
}

TEST(SessionMeter, AccumulatesAcrossLinesAndKeepsRecentMessages) {
  SessionMeter m;
  const std::string single = "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました";
  for (int i = 0; i < 3; ++i) m.apply_message(single);
  // The amount reads as 0, but the sentence still counts as a kill. Together with the 10-point
  // line below, that makes the 2 kills expected at the end.
  m.apply_message("経験値が ,,, 上がりました");  // garbage amount in the middle
  m.apply_message("[偽・月の女王の軍の地図の切れ端] アイテムを 5個獲得しました");
  m.apply_message("経験値が 10 上がりました");
  for (int i = 0; i < 100; ++i)
    m.apply_message("経験値100億が差引かれ、経験の聖水1個を獲得しました #" + std::to_string(i));
  // Three single fragments and one stack of 5 make 8, and the breakdown counts how often each
  // amount came up, not its sum. The 100億 in the holy-water lines adds nothing to the experience.
  expect_totals(m, {.exp = "10", .kill = "2", .fragments = "8", .fragment_breakdown = {{"1", 3}, {"5", 1}}});
  EXPECT_EQ(m.map_fragment_logs.size(), 4u);
  EXPECT_EQ(m.totals[SessionTotal::holy_water_count], 100u);
  ASSERT_EQ(m.holy_water_logs.size(), METER_LOG_LIMIT);
  // The log drops its oldest lines while the count goes on to 100. Lines #20 to #99 remain, which
  // are 80.
  EXPECT_EQ(m.holy_water_logs.front(), "経験値100億が差引かれ、経験の聖水1個を獲得しました #20");
}

TEST(SessionMeter, RunningTimeAcrossStartStopAndReset) {
  test::FakeClock clock;
  SessionMeter m(clock.fn());
  EXPECT_EQ(m.run_started_monotonic, 1000.0);
  EXPECT_FALSE(m.running);
  clock.advance(50);
  EXPECT_EQ(m.elapsed_sec(), 0);  // stopped from construction

  m.start();
  clock.advance(10);
  // If a second start began the run anew, the 10 seconds already running would be lost.
  m.start();  // no effect while running
  m.stop();
  EXPECT_EQ(m.elapsed_sec(), 10);
  clock.advance(100);
  m.stop();  // no effect while stopped
  EXPECT_EQ(m.elapsed_sec(), 10);
  m.toggle();
  EXPECT_TRUE(m.running);
  clock.advance(5.9);
  // The earlier 10 seconds and the 5.9 of this run are added before truncation: 15.9 becomes 15.
  EXPECT_EQ(m.elapsed_sec(), 15);  // whole seconds, truncated

  m.apply_message("経験値が 100 上がりました");
  m.reset();
  EXPECT_FALSE(m.running);
  EXPECT_EQ(m.elapsed_sec(), 0);
  expect_totals(m, {});
  // A reset moves the starting point to the current reading even though the meter is left stopped.
  EXPECT_EQ(m.run_started_monotonic, *clock.now);
  clock.advance(30);
  m.start();
  clock.advance(2);
  EXPECT_EQ(m.elapsed_sec(), 2);  // counts from 0 after the reset

  // A clock that steps back never gives negative time.
  clock.advance(-10);
  EXPECT_EQ(m.elapsed_sec(), 0);
}

TEST(SessionMeter, RatesUseWholeSeconds) {
  test::FakeClock clock;
  SessionMeter m(clock.fn());
  m.totals[SessionTotal::exp_total] = 3600;
  m.totals[SessionTotal::elso_total] = 7;
  m.start();
  clock.advance(0.9);
  EXPECT_EQ(m.exp_per_hour(), 0.0);
  EXPECT_TRUE(m.per_hour_whole(m.totals[SessionTotal::exp_total]).is_zero());
  // The clock is now at 1.1 s, which counts as 1: 3600 x 3600 / 1 = 12960000. Dividing by 1.1
  // would give about 11.8 million. Below one whole second the rate is 0, which also avoids
  // dividing by zero.
  clock.advance(0.2);
  EXPECT_EQ(m.exp_per_hour(), 12960000.0);
  EXPECT_EQ(m.per_hour_whole(m.totals[SessionTotal::exp_total]).to_string(), "12960000");
  clock.advance(1.0);  // 2 s
  EXPECT_EQ(m.elso_per_hour(), 12600.0);
  EXPECT_EQ(m.kill_per_hour(), 0.0);
  clock.advance(1.0);  // 3 s: 7 x 3600 / 3 = 8400
  EXPECT_EQ(m.per_hour_whole(m.totals[SessionTotal::elso_total]).to_string(), "8400");
  m.totals[SessionTotal::elso_total] = 1;
  clock.advance(4.0);  // 7 s: 3600 / 7 = 514.28...
  EXPECT_EQ(m.per_hour_whole(m.totals[SessionTotal::elso_total]).to_string(), "514");
  // A total past 64 bits gives an exact rate rather than an overflow.
  m.totals[SessionTotal::exp_total] = parse_int("100000000000000000000000000000");
  // 10^29 x 3600 / 7, truncated. The product has to be formed before the division, at full width.
  EXPECT_EQ(m.per_hour_whole(m.totals[SessionTotal::exp_total]).to_string(),
            "51428571428571428571428571428571");
}

}  // namespace
}  // namespace zolva
