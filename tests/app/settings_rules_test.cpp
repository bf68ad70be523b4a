/*
 * Checks the rules for folders and percentages in the settings. Typed text is trimmed, expanded
 * and resolved to an existing folder, or reported as empty or invalid. Folders are compared by
 * what they are on disk when both exist, and by their text otherwise. The folder cases work in
 * temporary directories, with the home variables pointed at one of them.
 */
#include "app/settings_rules.h"

#include <gtest/gtest.h>

#include "app/path_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

TEST(SettingsRulesTest, ResolvesTypedFolders) {
  test::TempDir home, cwd;
  const fs::path japanese = path_from_utf8("日本語");
  fs::create_directories(home.path() / "logs" / japanese);
  fs::create_directories(cwd.path() / "rel");
  home.write("file.txt", "x");
  // Creating a link can be refused, depending on the system and its rights; the result decides
  // below whether the link row runs.
  const bool links = test::try_dir_symlink(home.path() / "logs", cwd.path() / "link");
  // The temporary folder may itself be reached through a link. Results come back resolved, so the
  // expected paths must be resolved too.
  const fs::path real_home = fs::canonical(home.path());
  const fs::path real_cwd = fs::canonical(cwd.path());
  // Windows looks at USERPROFILE first.
  test::ScopedEnv env("HOME", home.path().string()), profile("USERPROFILE", home.path().string());

  struct Case {
    std::string text;
    FolderCheck check;
    fs::path folder;
  };
  const Case cases[] = {
      {"", FolderCheck::empty, {}},
      {" \t\u3000", FolderCheck::empty, {}},  // ideographic space trims too
      {"~", FolderCheck::ok, real_home},
      {"  ~/logs/日本語  ", FolderCheck::ok, real_home / "logs" / japanese},
      {"~nobody", FolderCheck::invalid, {}},  // another user's home is not expanded
      {"rel", FolderCheck::ok, real_cwd / "rel"},
      {"rel/../rel/", FolderCheck::ok, real_cwd / "rel"},
      {"link", FolderCheck::ok, real_home / "logs"},  // links resolved
      {"missing", FolderCheck::invalid, {}},
      {"~/file.txt", FolderCheck::invalid, {}},  // a file is no folder
  };
  for (const Case& c : cases) {
    if (c.text == "link" && !links) continue;
    // Relative texts are resolved against the folder passed in, not against the test's own working
    // directory.
    const ResolvedFolder r = resolve_folder_setting(c.text, cwd.path());
    EXPECT_EQ(r.check, c.check) << c.text;
    EXPECT_EQ(r.folder, c.folder) << c.text;
  }
}

// Plain truncation of value times 100 would turn 0.29 into 28%, and rounding would turn 0.829 into
// 83%. The label must give 29% and 82%, so both kinds of row are needed to pin the rule.
TEST(SettingsRulesTest, PercentLabelsTruncate) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {0.1, "10%"},  {1.0, "100%"},  {0.0, "0%"},    {0.82, "82%"}, {0.829, "82%"},  // truncated, not rounded
      {0.29, "29%"},                                                                 // 28.999… in binary
      {0.57, "57%"}, {0.999, "99%"}, {0.0049, "0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_label(c.value), c.want) << c.value;
}

// Letter case, the kind of slash, doubled slashes and a closing slash make no difference, but
// accents do. A lone "/" must survive the removal of closing slashes.
TEST(SettingsRulesTest, FolderTextsCompareAsWindowsDoes) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"C:\\Games\\Zolva\\Log", "c:\\games\\zolva\\log", true},
      {"C:\\Games\\Log\\", "C:/Games/Log", true},
      {"C:\\Games\\\\Log", "C:\\Games\\Log", true},
      {"C:\\Ｇａｍｅｓ", "C:\\ｇａｍｅｓ", true},  // full-width letters have case too
      {"C:\\Games\\Log", "C:\\Games\\Logs", false},
      {"C:\\Games\\Lög", "C:\\Games\\Log", false},
      {"/", "/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(same_folder_text(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(SettingsRulesTest, ExistingFoldersAreTheSameOnlyWhenTheyAreOneFolder) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "Logs");
  fs::create_directories(dir.path() / "other");
  if (test::try_dir_symlink(dir.path() / "Logs", dir.path() / "alias")) {
    // The two names differ as texts, so only a look at the disk can make them equal.
    EXPECT_TRUE(same_folder(dir.path() / "Logs", dir.path() / "alias"));
  }
  EXPECT_FALSE(same_folder(dir.path() / "Logs", dir.path() / "other"));
  // Where the file system tells the two apart, so does the comparison;
  // where it cannot look, the texts decide.
  fs::create_directories(dir.path() / "logs");
  // Where case is ignored, the creation above finds "Logs" and makes nothing, and both sides are
  // true. Elsewhere there are two folders, and both sides are false.
  EXPECT_EQ(same_folder(dir.path() / "Logs", dir.path() / "logs"),
            fs::equivalent(dir.path() / "Logs", dir.path() / "logs"));
  // Neither folder exists, so the texts are compared without regard to case.
  EXPECT_TRUE(same_folder(dir.path() / "Gone", dir.path() / "gone"));
}

}  // namespace
}  // namespace zolva
