/*
 * Checks which folders the program uses for its settings and its resources, judged by where the
 * executable lies. The first test lays out installed, unpacked and bare trees in a temporary
 * folder and hands app_folders_for() every input as an argument. The second asks for the base
 * folder of the running test program itself.
 */
#include "core/app_paths.h"

#include <gtest/gtest.h>

#include "core/system_paths.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

TEST(AppFoldersTest, InstalledCopiesUseTheUsersFoldersAndPortableOnesTheirOwn) {
  test::TempDir tmp;
  const fs::path root = tmp.path();
  tmp.write("usr/share/zolva-log-viewer/zolvalogviewer_icon.png", "png");
  tmp.write("usr/bin/zolva-log-viewer", "");
  tmp.write("unpacked/resources/0080.wav", "wav");
  tmp.write("build/src/ZolvaLogViewer", "");
  tmp.write("bare/bin/ZolvaLogViewer", "");
  const fs::path bin = root / "usr/bin";
  const fs::path share = root / "usr/share/zolva-log-viewer";
  const fs::path home = root / "home/player";
  // Relative to the bin folder: usr/bin joined with it leads to usr/share/zolva-log-viewer, while
  // bare/bin has no such neighbour and so counts as portable.
  const fs::path data = "../share/zolva-log-viewer";
  struct Case {
    const char* what;
    fs::path exe_dir, data_from_bin, config_home, home;
    fs::path base, resources;
    bool installed;
  };
  // An installed copy takes an absolute XDG_CONFIG_HOME first, then .config under the home, and
  // its own bin folder when neither is given. A portable copy ignores both and uses a resources
  // folder beside it if there is one.
  const Case cases[] = {
      {"installed, XDG_CONFIG_HOME set", bin, data, root / "xdg", home, root / "xdg/ZolvaLogViewer", share,
       true},
      {"installed, XDG_CONFIG_HOME unset", bin, data, {}, home, home / ".config/ZolvaLogViewer", share, true},
      {"installed, relative XDG_CONFIG_HOME ignored", bin, data, "cfg", home, home / ".config/ZolvaLogViewer",
       share, true},
      {"installed, no home at all", bin, data, {}, {}, bin, share, true},
      {"unpacked copy with resources",
       root / "unpacked",
       data,
       {},
       home,
       root / "unpacked",
       root / "unpacked/resources",
       false},
      {"build folder", root / "build/src", data, {}, home, root / "build/src", root / "build/src", false},
      {"a bin folder without the shared folder",
       root / "bare/bin",
       data,
       {},
       home,
       root / "bare/bin",
       root / "bare/bin",
       false},
      {"no install layout (Windows)", bin, {}, root / "xdg", home, bin, bin, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AppFolders f = app_folders_for(c.exe_dir, c.data_from_bin, c.config_home, c.home);
    EXPECT_EQ(f.base, c.base);
    EXPECT_EQ(f.resources, c.resources);
    EXPECT_EQ(f.installed, c.installed);
  }
  EXPECT_FALSE(fs::exists(home)) << "the rule alone creates nothing";
}

TEST(AppFoldersTest, TheBuildFolderIsAPortableCopy) {
  // With an empty path set, the base falls back to the executable's folder.
  set_app_base_dir({});
  EXPECT_EQ(get_app_base_dir(), executable_dir());
}

}  // namespace
}  // namespace zolva
