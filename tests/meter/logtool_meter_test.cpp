// zolva-logtool meter, run as a separate process.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

const std::string kTool = ZOLVA_LOGTOOL_PATH;

// Wraps a message as one line of a chat log: a time stamp and the text in separate font elements,
// then a break and CR LF. The stamp is the same for each message, as the totals tested here do not
// depend on it.
std::string chat(const std::string& message) {
  return "<font color=\"white\">[ 21時 05分 09秒 ]</font> <font color=\"#ffffff\">" + message +
         "</font><br>\r\n";
}

class LogtoolMeter : public ::testing::Test {
 protected:
  // Has to stay first: the two strings below write their files into it while the fixture is being
  // built.
  test::TempDir dir;
  // Worth 1,000 experience, one kill, one map fragment and 14,300 ELSO: 3 times 1,000 is 3,000,
  // and 1.13万 is 11,300. The other player's line adds nothing.
  std::string first =
      dir.write("a.html", chat("経験値が 1,000 上がりました") + chat("他のプレイヤー : こんにちは") +
                              chat("[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました") +
                              chat("[ELSO 1,000ポイント]を[3]個獲得しました") +
                              chat("1.13万ELSOを獲得しました"))
          .string();
  // Rune experience adds no kill; the plain experience line does. Its amount plus the 1,000 of the
  // first file gives 100000000000000000999, which no 64-bit integer holds and which the JSON
  // therefore quotes.
  std::string second =
      dir.write("b.html", chat("ルーン経験値が 20 上がりました") +
                              chat("[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました") +
                              chat("[ELSO 1,000ポイント]を[3]個獲得しました") +
                              chat("[ルビコナコアの粉]を[2]個獲得しました") +
                              chat("経験値が 99999999999999999999 上がりました"))
          .string();
};

TEST_F(LogtoolMeter, JsonTotalsAcrossFiles) {
  // Both files feed one set of totals: 14,300 and 3,000 ELSO make 17,300, and the breakdown counts
  // the 3,000 gain twice.
  const auto r = test::run_process({kTool, "meter", "--json", first, second});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"exp_total\": \"100000000000000000999\", \"rune_total\": 20, \"kill_count\": 2, "
            "\"map_fragment_total\": 2, \"map_fragment_breakdown\": {\"1\": 2}, \"elso_total\": 17300, "
            "\"elso_breakdown\": {\"3000\": 2, \"11300\": 1}, \"rubicona_powder_total\": 2, "
            "\"rubicona_crystal_total\": 0}\n");
}

TEST_F(LogtoolMeter, ReadableSummaryShowsTheWindowTexts) {
  const auto r = test::run_process({kTool, "meter", first});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "経験値: 1,000\nルーン経験値: 0\n討伐数: 1\nELSO 総獲得: 14,300\n地図切れ端 総数: 1\n"
            "ルビコナコア粉 総数: 0\nルビコナコア結晶 総数: 0\n\n地図切れ端\n1個: 1件\n\n"
            "ELSO\n3,000Elso: 1件\n11,300Elso: 1件\n");
}

// The missing file comes after a readable one, yet nothing is printed for the first: the tool
// gives totals for all its files or none.
TEST_F(LogtoolMeter, ExitStatuses) {
  const struct {
    std::vector<std::string> args;
    int status;
    bool usage_on_stderr;
  } cases[] = {
      {{"meter", first, (dir.path() / "missing.html").string()}, 1, false},
      {{"meter", "--bogus", first}, 2, true},
      {{"meter"}, 2, true},
      {{"meter", "--help"}, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = test::run_process(argv);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usage_on_stderr) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
      EXPECT_EQ(r.out, "");
    }
    if (c.status == 0) {
      EXPECT_NE(r.out.find("usage:"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zolva
