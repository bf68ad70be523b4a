/*
 * Checks what the window takes from the stored settings at start and what it writes back. Reading
 * drops unusable values one by one, so a bad entry does not spoil the others. Geometry is first
 * judged against the screen size and then, if the usable area is known, fitted into it. Saving
 * builds a document with a fixed key order, in which the expanded geometry appears only when there
 * is one.
 */
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

const ScreenSize kScreen{1920, 1080};

// A missing or unusable expanded geometry falls back to the normal one, and both are empty if that
// is unusable too: x = 3000 lies beyond a screen 1920 wide. Opacity is limited to 0.1 to 1.0, but
// a text or a boolean gives no value rather than a limit.
TEST(WindowStateTest, StartUpTakesOnlyUsableValues) {
  struct Case {
    const char* cfg;
    std::string geometry, expanded;
    std::optional<double> alpha;
  };
  const Case cases[] = {
      {R"({})", "", "", std::nullopt},
      {R"({"window_geometry": " 900x100+10+10 ", "window_geometry_expanded": "1200x760+10+10"})",
       "900x100+10+10", "1200x760+10+10", std::nullopt},
      {R"({"window_geometry": "900x100+10+10"})", "900x100+10+10", "900x100+10+10", std::nullopt},
      {R"({"window_geometry": "900x100+3000+10", "window_geometry_expanded": "1x1+0+0"})", "", "",
       std::nullopt},
      {R"({"window_geometry": 5, "overlay_alpha": 5})", "", "", 1.0},
      {R"({"overlay_alpha": 0})", "", "", 0.1},
      {R"({"overlay_alpha": 0.5})", "", "", 0.5},
      {R"({"overlay_alpha": "0.5"})", "", "", std::nullopt},
      {R"({"overlay_alpha": true})", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const InitialWindowState s = read_initial_window_state(Json::parse(c.cfg), kScreen);
    EXPECT_EQ(s.geometry, c.geometry) << c.cfg;
    EXPECT_EQ(s.expanded_geometry, c.expanded) << c.cfg;
    EXPECT_EQ(s.alpha, c.alpha) << c.cfg;
  }
  // With the screen's area known, what is applied is fitted into it; what is
  // off the screen still is not applied at all.
  const ScreenArea area{0, 0, kScreen.width, kScreen.height - 40};
  const InitialWindowState fitted = read_initial_window_state(
      Json::parse(R"({"window_geometry": "99999x99999+0+0", "window_geometry_expanded": "800x600+9000+0"})"),
      kScreen, area);
  EXPECT_EQ(fitted.geometry, format_geometry({area.width, area.height, 0, 0}));
  EXPECT_EQ(fitted.expanded_geometry, fitted.geometry);  // the off-screen one stands aside
  EXPECT_EQ(restorable_geometry(" 500x400+20+30 ", kScreen, area), "500x400+20+30");
  // Without an area there is nothing to fit into, and a usable geometry comes back as it is.
  EXPECT_EQ(restorable_geometry("500x400+20+30", kScreen, std::nullopt), "500x400+20+30");
  EXPECT_EQ(restorable_geometry(Json(5), kScreen, area), "");

  // Flags go by truthiness: a number other than zero and a list with an element count as true,
  // even if that element is 0, and an empty text counts as false.
  const InitialWindowState flags = read_initial_window_state(
      Json::parse(R"({"topmost": 1, "overlay": "", "chat_collapsed": [0]})"), kScreen);
  EXPECT_TRUE(flags.topmost);
  EXPECT_FALSE(flags.overlay);
  EXPECT_TRUE(flags.chat_collapsed);
}

TEST(WindowStateTest, InstallFolderMustExist) {
  test::TempDir dir;
  const auto existing = read_initial_window_state(Json{{"zolva_install_dir", dir.path().string()}}, kScreen);
  EXPECT_EQ(existing.install_dir, dir.path());
  const auto missing =
      read_initial_window_state(Json{{"zolva_install_dir", (dir.path() / "no").string()}}, kScreen);
  EXPECT_FALSE(missing.install_dir);
  // A blank text counts as no folder, not as the current one.
  EXPECT_FALSE(read_initial_window_state(Json{{"zolva_install_dir", "  "}}, kScreen).install_dir);
}

TEST(WindowStateTest, SaveWritesKeysInTheirOrder) {
  WindowStateSnapshot s;
  s.geometry = "900x120+5+6";
  s.chat_collapsed = true;
  s.tab_order = {"ALL", "#ffffff"};
  s.selected_tab = "ALL";
  // While the chat is collapsed the current geometry is the small one, so the remembered expanded
  // geometry is saved instead. When it is not collapsed, the current geometry is itself the
  // expanded one.
  s.expanded_geometry = expanded_geometry_to_save(true, s.geometry, "1200x760+5+6");
  const Json j = window_state_json(s);
  std::vector<std::string> keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  // The comparison is by position, so a key inserted in the middle fails here even if its value is
  // right.
  EXPECT_EQ(keys, (std::vector<std::string>{"window_geometry", "overlay_alpha", "topmost", "overlay",
                                            "chat_collapsed", "tab_order", "selected_tab", "tab_labels",
                                            "window_geometry_expanded"}));
  EXPECT_EQ(j["window_geometry_expanded"], "1200x760+5+6");

  EXPECT_EQ(expanded_geometry_to_save(false, "1x1+0+0", "2x2+0+0"), "1x1+0+0");
  // A blank remembered geometry becomes empty, and an empty one leaves the key out of the
  // document, as the last check shows.
  EXPECT_EQ(expanded_geometry_to_save(true, "1x1+0+0", " "), "");
  s.expanded_geometry = "";
  EXPECT_FALSE(window_state_json(s).contains("window_geometry_expanded"));
}

// The same folder is given once through the tilde and once in full; both must survive the way from
// UTF-8 text to a path.
TEST(WindowStateTest, NonAsciiInstallFolderUnderTheHomeFolder) {
  test::TempDir dir;
  const fs::path home = dir.path() / u8"ホーム";
  const fs::path game = home / u8"ゲーム フォルダ";
  fs::create_directories(game);
  const char* old = std::getenv("HOME");
  // Copied at once, because changing the environment may invalidate the pointer that getenv
  // returned.
  const std::string saved = old ? old : "";
  setenv("HOME", reinterpret_cast<const char*>(home.u8string().c_str()), 1);
  const auto tilde = read_initial_window_state(Json{{"zolva_install_dir", "~/ゲーム フォルダ"}}, kScreen);
  const auto plain = read_initial_window_state(
      Json{{"zolva_install_dir", reinterpret_cast<const char*>(game.u8string().c_str())}}, kScreen);
  // Restored before the checks, so later tests see the real home. A variable that was not set is
  // removed again, since an empty one would not be the same.
  if (old)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(tilde.install_dir, game);
  EXPECT_EQ(plain.install_dir, game);
}

}  // namespace
}  // namespace zolva
