/*
 * Drives a CharacterDetector through polls against a temporary folder of profile files and checks
 * which character it reports and which labels it shows. Time comes from a variable that the tests
 * advance, and file ages are set explicitly, so nothing waits and the order of profiles does not
 * depend on how fast they are written. The last two tests check install_dir_from_setting, which
 * turns the setting's text into a folder or into no value.
 */
#include "ingest/character_detector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// Keeps the clock, the detector and the profile folder together for one test. The detector starts
// without an install folder; a test that wants scans assigns zolva_install_dir itself.
class CharacterDetectorTest : public ::testing::Test {
 protected:
  double now = 500.0;
  // The clock captures this and reads now at the time of the call, so changing now is enough to
  // move the detector's time. now is declared first so that it has its value before the detector
  // is constructed.
  CharacterDetector detector{[this] { return now; }};
  test::TempDir dir;
  // An hour back, so that the offsets used here, at most 50 seconds, still give times in the past.
  fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(1);

  fs::path profile(const std::string& name, int seconds_after_base) {
    // The write comes first because writing sets the file time to the present. Calling this again
    // with the same name makes an existing profile newer.
    const fs::path p = dir.write(name, "");
    fs::last_write_time(p, base + std::chrono::seconds(seconds_after_base));
    return p;
  }
  CharacterPoll poll_after(double seconds) {
    // The clock moves before the poll; 0 polls again at the same moment.
    now += seconds;
    return detector.poll_logged_in_character();
  }
};

// Without a folder the scan interval does not apply: polls 0.1 s apart both bring labels.
TEST_F(CharacterDetectorTest, NoFolderShowsNotSetOnEveryTick) {
  for (int i = 0; i < 2; ++i) {
    const CharacterPoll r = poll_after(0.1);
    EXPECT_TRUE(r.update_labels);
    EXPECT_EQ(r.character_label, "ログインキャラ: (設定なし)");
    EXPECT_EQ(r.tasks_label, "(設定なし)");
    EXPECT_FALSE(r.new_character);
  }
  EXPECT_EQ(detector.current_character_name(), "(unknown)");
}

TEST_F(CharacterDetectorTest, NewestProfileWinsAndScansAreSpaced) {
  profile("A.B.profile", 10);
  profile("Zed.PROFILE", 20);  // capital extension counts
  profile("notes.txt", 30);
  profile("old.profile", 0);
  fs::create_directories(dir.path() / "sub");
  profile("sub/Deep.profile", 40);  // sub-folders are not searched
  // By age the order is sub/Deep, notes.txt, Zed, A.B, old. The first two do not qualify, which
  // leaves Zed at 20 s.
  detector.zolva_install_dir = dir.path();

  CharacterPoll r = poll_after(0);
  EXPECT_TRUE(r.new_character);
  EXPECT_EQ(r.name, "Zed");
  EXPECT_EQ(r.status_text, "ログイン検知: Zed");
  EXPECT_EQ(r.character_label, "ログインキャラ: Zed");
  EXPECT_EQ(r.tasks_label, "Zed");
  EXPECT_EQ(detector.current_character_name(), "Zed");
  EXPECT_DOUBLE_EQ(detector.next_scan_at(), now + PROFILE_SCAN_INTERVAL_SEC);

  // Now at 50 s, A.B overtakes Zed. Its name also shows that just the last extension is cut off.
  profile("A.B.profile", 50);
  EXPECT_FALSE(poll_after(2.9).update_labels);  // not due: nothing to show
  r = poll_after(0.1);                          // 3.0 s after the last scan began
  EXPECT_TRUE(r.new_character);
  EXPECT_EQ(r.name, "A.B");

  r = poll_after(3);
  EXPECT_TRUE(r.update_labels);
  EXPECT_FALSE(r.new_character);  // the same character is announced once
  EXPECT_EQ(r.character_label, "ログインキャラ: A.B");
}

// The listing order of a folder is unspecified, so the test reads it first and derives the
// expected winner from it. A tie must not replace the profile already found.
TEST_F(CharacterDetectorTest, EqualTimesKeepTheEntryListedFirst) {
  profile("one.profile", 10);
  profile("two.profile", 10);
  std::string first;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    first = e.path().stem().string();
    break;
  }
  const std::string second = first == "one" ? "two" : "one";
  detector.zolva_install_dir = dir.path();
  EXPECT_EQ(poll_after(0).name, first);
  profile(second + ".profile", 11);  // strictly newer now
  EXPECT_EQ(poll_after(3).name, second);
}

TEST_F(CharacterDetectorTest, VanishedProfilesAndFolderKeepTheLastName) {
  // A folder below the temporary one, so the test can delete the install folder itself.
  const fs::path folder = dir.path() / "game";
  fs::create_directories(folder);
  const fs::path p = dir.write("game/Alice.profile", "");
  detector.zolva_install_dir = folder;
  EXPECT_EQ(poll_after(0).name, "Alice");

  fs::remove(p);
  CharacterPoll r = poll_after(3);
  EXPECT_EQ(r.character_label, "ログインキャラ: (プロファイルなし)");
  EXPECT_EQ(r.tasks_label, "(プロファイルなし)");
  EXPECT_FALSE(r.new_character);

  // A missing folder shows the same labels as an empty one, and neither clears the current name.
  fs::remove_all(folder);
  r = poll_after(3);
  EXPECT_EQ(r.character_label, "ログインキャラ: (プロファイルなし)");
  EXPECT_EQ(detector.current_character_name(), "Alice");

  // Takes effect at the next poll, although the clock has not moved and no scan is due.
  detector.zolva_install_dir.reset();  // cleared in the settings
  EXPECT_EQ(poll_after(0).tasks_label, "(設定なし)");
  EXPECT_EQ(detector.current_character_name(), "Alice");
}

// The one reading of the install-folder setting, for start-up and detection
// alike: "~" only alone or before a separator, existing folders only, the
// result absolute and normal.
TEST_F(CharacterDetectorTest, InstallFolderRule) {
  const fs::path home = fs::absolute(dir.path());
  fs::create_directories(home / "game" / "sub");
  dir.write("file.txt", "x");
  // Both variables point to the same folder, so the "~" rows expect the same result whichever one
  // the system uses.
  const test::ScopedEnv set_home("HOME", home.string());
  const test::ScopedEnv set_profile("USERPROFILE", home.string());
  const std::string h = home.string();
  const struct {
    std::string text;
    std::optional<fs::path> expected;
  } cases[] = {
      {"", std::nullopt},
      {"   ", std::nullopt},
      {h, home},
      {h + "/./game", home / "game"},
      {h + "/missing", std::nullopt},
      {h + "/file.txt", std::nullopt},
      {"~", home},
      {"~/game", home / "game"},
      {"~/game/sub/../sub", home / "game" / "sub"},
      {"~/missing", std::nullopt},
      {"~nobody/game", std::nullopt},  // another user's home is not looked up
  };
  for (const auto& c : cases) EXPECT_EQ(install_dir_from_setting(c.text), c.expected) << c.text;

  // With no home folder known, "~/game" gives no value, although the folder exists.
  const test::ScopedEnv no_home("HOME", std::nullopt);
  const test::ScopedEnv no_profile("USERPROFILE", std::nullopt);
  EXPECT_FALSE(install_dir_from_setting("~/game"));
}

TEST_F(CharacterDetectorTest, InstallFolderSetting) {
  const fs::path file = dir.write("file.txt", "x");
  EXPECT_FALSE(install_dir_from_setting(""));
  EXPECT_FALSE(install_dir_from_setting((dir.path() / "missing").string()));
  EXPECT_FALSE(install_dir_from_setting(file.string()));
  EXPECT_EQ(install_dir_from_setting(dir.path().string()), fs::absolute(dir.path()));

  fs::create_directories(dir.path() / "Zolva");
  // Windows names the home folder USERPROFILE, other systems HOME.
  const test::ScopedEnv home("HOME", dir.path().string());
  const test::ScopedEnv profile("USERPROFILE", dir.path().string());
  // Compared with dir.path() as it stands, so this relies on the temporary path being absolute and
  // normal already.
  EXPECT_EQ(install_dir_from_setting("~/Zolva"), dir.path() / "Zolva");
  EXPECT_EQ(install_dir_from_setting("~"), dir.path());
}

}  // namespace
}  // namespace zolva
