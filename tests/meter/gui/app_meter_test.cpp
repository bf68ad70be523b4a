// The application's meter, magic-eye countdown and character detection,
// driven tick by tick on a hand-moved monotonic clock.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <chrono>
#include <string>
#include <vector>

#include "app/gui/app_fixture.h"
#include "meter/fake_clock.h"
#include "meter/tally.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "ZolvaChatLog_2026_03_01.html";
constexpr const char* kExp5000 = "経験値が 5,000 上がりました";
constexpr const char* kEyeStart = "魔法の目を使用しました。[1時間 30分 0秒]";
constexpr const char* kEyePause = "魔法の目の持続時間が保存されました。(持続時間: [1時間 10分])";

std::string log_line(int sec, const std::string& message) { return test::log_line(sec, "#ffffff", message); }

class AppMeterTest : public AppFixture {
 protected:
  AppMeterTest() { fs::create_directories(install); }

  App& start(Json cfg = Json::object()) {
    App& a = AppFixture::start(std::move(cfg));
    a.monotonic_clock = clock.fn();
    return a;
  }
  void append_log(const std::string& bytes) { AppFixture::append_log(kToday, bytes); }
  void tick_after(double seconds) {
    clock.advance(seconds);
    probe(*app)._tick();
  }
  // A profile file modified `rank` seconds after a fixed past moment.
  void profile(const std::string& name, int rank) {
    const fs::path p = prog_.write(fs::path("game") / name, "");
    fs::last_write_time(p, base_time + std::chrono::seconds(rank));
  }

  fs::path install = prog_.path() / "game";
  FakeClock clock;
  fs::file_time_type base_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(AppMeterTest, CountsOnlyLiveLinesWhileRunning) {
  append_log(log_line(1, kExp5000));
  App& a = start();
  probe(a)._tick();  // catch-up of the file as it stood; the meter is stopped
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "0");

  a._toggle_meter();
  EXPECT_EQ(a.status_var.get(), "計測を開始しました");
  EXPECT_EQ(a.meter_panel.texts["meter_state_var"], "計測: 実行中");
  EXPECT_EQ(a.meter_panel.texts["meter_btn_var"], "計測停止");
  append_log(log_line(2, kExp5000) + log_line(3, "[ELSO 1,000ポイント]を[3]個獲得しました"));
  tick_after(2.0);
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "5,000");
  EXPECT_EQ(a.meter_panel.texts["kill_total_var"], "1");
  EXPECT_EQ(a.meter_panel.texts["elso_total_var"], "3,000");
  EXPECT_EQ(a.meter_panel.texts["meter_elso_breakdown_var"], "3,000Elso: 1件");
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "00:00:02");
  EXPECT_EQ(a.meter_panel.texts["exp_h_var"], "9,000,000");

  // The fast redisplay replays every line of today without the meter.
  probe(a)._reset_display();
  EXPECT_EQ(a.meter_panel.meter.totals[SessionTotal::exp_total].grouped(), "5,000");

  a._toggle_meter();
  EXPECT_EQ(a.status_var.get(), "計測を停止しました");
  EXPECT_EQ(a.meter_panel.texts["meter_state_var"], "計測: 停止中");
  append_log(log_line(4, kExp5000));
  tick_after(10.0);
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "5,000");
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "00:00:02");

  a._toggle_meter();
  tick_after(1.0);
  a._reset_meter();  // also stops a running meter
  EXPECT_EQ(a.status_var.get(), "計測をリセットしました");
  EXPECT_FALSE(probe(a)._meter_running());
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "0");
  EXPECT_EQ(a.meter_panel.texts["elso_total_var"], "0");
  EXPECT_EQ(a.meter_panel.texts["meter_elso_breakdown_var"], "(まだありません)");
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "00:00:00");
  EXPECT_EQ(a.meter_panel.texts["meter_btn_var"], "計測開始");
}

TEST_F(AppMeterTest, FiguresFollowTheClockAtTheEndOfEachTick) {
  append_log(log_line(1, kEyeStart));
  App& a = start();
  probe(a)._tick();
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"],
            "01:30:00");  // counts from when it was read, not from the printed time
  a._toggle_meter();
  tick_after(0.5);
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:29:59");
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "00:00:00");
  tick_after(3600.0);
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "01:00:00");
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "00:29:59");

  // A pause replaces the countdown at once, without waiting for the tick's end.
  a.meter_panel.texts["magic_eye_var"] = "stale";
  probe(a)._apply_magic_eye_from_message(kEyePause);
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:10:00");
  a.meter_panel.texts["magic_eye_var"] = "stale";
  probe(a)._apply_magic_eye_from_message("魔法の目を使用しました。");  // no duration: no change, no refresh
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "stale");
  tick_after(100.0);
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:10:00");
}

TEST_F(AppMeterTest, ChangingTheLogFolderResetsTheMeter) {
  App& a = start();
  probe(a)._tick();
  a._toggle_meter();
  append_log(log_line(1, kExp5000));
  tick_after(5.0);
  ASSERT_EQ(a.meter_panel.texts["exp_total_var"], "5,000");
  const fs::path other = prog_.path() / "other";
  fs::create_directories(other);
  probe(a)._set_log_dir(other);
  EXPECT_FALSE(probe(a)._meter_running());
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "0");
  EXPECT_EQ(a.meter_panel.texts["elapsed_var"], "00:00:00");
  EXPECT_EQ(a.meter_panel.texts["meter_state_var"], "計測: 停止中");
}

TEST_F(AppMeterTest, DetectsTheCharacterAndHandsItTheUnknownMagicEye) {
  append_log(log_line(1, kEyeStart));
  App& a = start(Json{{"zolva_install_dir", install.string()}});
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: (未検出)");
  probe(a)._tick();  // no profile yet: the buff goes to "(unknown)"
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: (プロファイルなし)");
  EXPECT_EQ(probe(a)._current_character_name(), "(unknown)");
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:30:00");

  profile("Alice.profile", 10);
  tick_after(3.5);
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: Alice");
  EXPECT_EQ(a.status_var.get(), "ログイン検知: Alice");
  EXPECT_EQ(probe(a)._current_character_name(), "Alice");
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:29:56");  // the same countdown, going on
  probe(a)._apply_magic_eye_from_message(kEyePause);
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:10:00");

  // The status line tells of a login once, not at every scan.
  a.status_var.set("other");
  tick_after(3.0);
  EXPECT_EQ(a.status_var.get(), "other");

  // Bob logs in; scans are at least 3 s apart.
  profile("Bob.profile", 20);
  tick_after(1.0);
  EXPECT_EQ(probe(a)._current_character_name(), "Alice");
  tick_after(2.0);
  EXPECT_EQ(a.status_var.get(), "ログイン検知: Bob");
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: Bob");
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:29:50");  // Bob had none: he gets the unknown copy too

  // Back to Alice: her paused buff reappears as it was.
  profile("Alice.profile", 30);
  tick_after(3.0);
  EXPECT_EQ(a.status_var.get(), "ログイン検知: Alice");
  EXPECT_EQ(a.meter_panel.texts["magic_eye_var"], "01:10:00");

  // Profiles gone: the labels say so, the key stays.
  fs::remove(install / "Alice.profile");
  fs::remove(install / "Bob.profile");
  tick_after(3.0);
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: (プロファイルなし)");
  EXPECT_EQ(probe(a)._current_character_name(), "Alice");
}

TEST_F(AppMeterTest, AFolderSetWhileRunningIsScannedFromTheNextTick) {
  profile("Carol.profile", 1);
  App& a = start(Json{{"zolva_install_dir", (prog_.path() / "missing").string()}});
  probe(a)._tick();
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: (設定なし)");
  a.character_detector.zolva_install_dir = install;  // as the settings dialog does
  tick_after(0.7);
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: Carol");
  a.character_detector.zolva_install_dir.reset();
  tick_after(0.7);
  EXPECT_EQ(a.login_char_var.get(), "ログインキャラ: (設定なし)");
  EXPECT_EQ(probe(a)._current_character_name(), "Carol");
}

// One chat line carrying a million-digit ELSO gain: the window shows the total
// and its rate bounded, and "値をコピー" still hands over every digit.
TEST_F(AppMeterTest, MillionDigitTotalShowsBoundedAndCopiesExact) {
  App& a = start();
  probe(a)._tick();
  a._toggle_meter();
  probe(a)._open_meter_window();
  ASSERT_TRUE(a.meter_panel.meter_win);
  const std::string digits(1'000'000, '7');
  append_log(log_line(2, "[ELSO " + digits + "ポイント]を[1]個獲得しました"));
  tick_after(1.0);
  auto* total = a.meter_panel.meter_win->findChild<QLabel*>("elso_total_var");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text().toStdString(), "7,777,777,777,777…(1,000,000桁)");
  EXPECT_EQ(a.meter_panel.texts["elso_h_var"], "27,999,999,999,999…(1,000,004桁)");
  EXPECT_EQ(a.meter_panel.texts["meter_elso_breakdown_var"], "7,777,777,777,777…(1,000,000桁)Elso: 1件");

  ASSERT_FALSE(total->actions().isEmpty());
  total->actions().front()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            Tally::from_digit_values(std::vector<std::uint8_t>(1'000'000, 7)).grouped());
  // A figure that is no total copies what it shows.
  a.meter_panel.meter_win->findChild<QLabel*>("elapsed_var")->actions().front()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "00:00:01");
}

}  // namespace
}  // namespace zolva::test
