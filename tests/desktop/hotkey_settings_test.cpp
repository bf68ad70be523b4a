// The three hotkey texts of the settings dialog read together.
#include "desktop/hotkey_settings.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

// Each row sends three raw texts through read_hotkey_settings and checks the labels and both
// messages. Blank texts take the defaults silently, while unreadable ones are also named in
// fallback_text. Duplicates are judged on the parsed result, so " control+1 " clashes with
// "Ctrl+1".
TEST(HotkeySettings, FallbacksAndSharedCombinationsAreNamed) {
  struct Case {
    std::array<std::string, 3> texts;
    std::array<const char*, 3> labels;
    const char* fallback;
    const char* duplicate;
  };
  // In the last row "O" has no modifier and falls back to Ctrl+Alt+S, which the third text already
  // uses. One input therefore yields both messages, and duplicates have to be looked for after the
  // fallbacks are in place.
  const Case cases[] = {
      {{"ctrl+alt+o", "Ctrl-Alt-S", "Alt+Ctrl+R"}, {"Ctrl+Alt+O", "Ctrl+Alt+S", "Ctrl+Alt+R"}, "", ""},
      {{"", "  ", "\t"}, {"Ctrl+Alt+O", "Ctrl+Alt+S", "Ctrl+Alt+R"}, "", ""},
      {{"Ctrl+Q+W", "Ctrl+Space", "Ctrl+F13"},
       {"Ctrl+Alt+O", "Ctrl+Alt+S", "Ctrl+Alt+R"},
       "ホットキーを読めず既定にしました: オーバーレイ 「Ctrl+Q+W」→ Ctrl+Alt+O / 計測開始/停止 "
       "「Ctrl+Space」→ "
       "Ctrl+Alt+S / 計測リセット 「Ctrl+F13」→ Ctrl+Alt+R",
       ""},
      {{"Ctrl+Alt+O", "Ctrl+Alt+O", "Ctrl+Alt+O"},
       {"Ctrl+Alt+O", "Ctrl+Alt+O", "Ctrl+Alt+O"},
       "",
       "ホットキーが重複しています: オーバーレイ と 計測開始/停止 と 計測リセット が Ctrl+Alt+O"},
      {{"Ctrl+1", "Ctrl+2", " control+1 "},
       {"Ctrl+1", "Ctrl+2", "Ctrl+1"},
       "",
       "ホットキーが重複しています: オーバーレイ と 計測リセット が Ctrl+1"},
      {{"Ctrl+Alt+R", "O", "Ctrl+Alt+S"},
       {"Ctrl+Alt+R", "Ctrl+Alt+S", "Ctrl+Alt+S"},
       "ホットキーを読めず既定にしました: 計測開始/停止 「O」→ Ctrl+Alt+S",
       "ホットキーが重複しています: 計測開始/停止 と 計測リセット が Ctrl+Alt+S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + " | " + c.texts[1] + " | " + c.texts[2]);
    const HotkeySettings s = read_hotkey_settings(c.texts);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.specs[i].label, c.labels[i]);
    EXPECT_EQ(s.fallback_text, c.fallback);
    EXPECT_EQ(s.duplicate_text, c.duplicate);
  }
}

TEST(HotkeySettings, FailedRegistrationsAreNamed) {
  const std::array<HotkeySpec, 3> specs{parse_hotkey("Ctrl+Alt+O", "Ctrl+Alt+O"),
                                        parse_hotkey("Ctrl+Alt+S", "Ctrl+Alt+S"),
                                        parse_hotkey("Ctrl+Alt+R", "Ctrl+Alt+R")};
  EXPECT_EQ(hotkey_failure_text(specs, {true, true, true}), "");
  // The flags run in the same order as the specs, so false at 0 and 2 names the first and third
  // hotkey and leaves out the second.
  EXPECT_EQ(hotkey_failure_text(specs, {false, true, false}),
            "ホットキー登録に失敗: オーバーレイ Ctrl+Alt+O / 計測リセット Ctrl+Alt+R");
}

}  // namespace
}  // namespace zolva
