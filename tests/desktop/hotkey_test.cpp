/*
 * Checks how parse_hotkey turns a text such as "Shift-Alt-F5" into a modifier mask, a key code and
 * a label with the modifiers in fixed order. A table of cases drives one parameterised test, in
 * which user text that cannot be read gives the result of the fallback text instead. A separate
 * test covers the fallback itself: it must be a valid combination whenever it is needed, and it is
 * ignored when the user text parses.
 */
#include "desktop/hotkey.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zolva {
namespace {

// The mask adds 1 for Alt, 2 for Ctrl and 4 for Shift, so Ctrl+Alt is 3 and Alt+Shift is 5. For
// ASCII letters and digits vk is the upper-case character code, 79 for O, and F1 to F12 run from
// 112 to 123.
struct ParseCase {
  const char* value;
  const char* fallback;
  int mods;
  int vk;
  const char* label;
};

class ParseHotkey : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHotkey, GivesMaskKeyAndLabel) {
  const ParseCase& c = GetParam();
  const HotkeySpec s = parse_hotkey(c.value, c.fallback);
  EXPECT_EQ(s.mods, c.mods);
  EXPECT_EQ(s.vk, c.vk);
  EXPECT_EQ(s.label, c.label);
  // The three flags must mirror the mask bits, for fallback results as well.
  EXPECT_EQ(s.need_ctrl, (c.mods & MOD_CONTROL_BIT) != 0);
  EXPECT_EQ(s.need_alt, (c.mods & MOD_ALT_BIT) != 0);
  EXPECT_EQ(s.need_shift, (c.mods & MOD_SHIFT_BIT) != 0);
}

// A plain "f" is the letter, code 70; it names a function key only with a number from 1 to 12 and
// no leading zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseHotkey,
    ::testing::Values(ParseCase{"ctrl+alt+o", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"Shift-Alt-F5", "Ctrl+Alt+O", 5, 116, "Alt+Shift+F5"},
                      ParseCase{"Control+1", "Ctrl+Alt+O", 2, 49, "Ctrl+1"},
                      ParseCase{"  alt + ctrl + shift + z ", "Ctrl+Alt+O", 7, 90, "Ctrl+Alt+Shift+Z"},
                      ParseCase{"Ctrl++Alt--S", "Ctrl+Alt+O", 3, 83, "Ctrl+Alt+S"},
                      ParseCase{"ctrl+f1", "Ctrl+Alt+O", 2, 112, "Ctrl+F1"},
                      ParseCase{"ctrl+F12", "Ctrl+Alt+O", 2, 123, "Ctrl+F12"},
                      ParseCase{"ctrl+f", "Ctrl+Alt+O", 2, 70, "Ctrl+F"},
                      // Letters and digits outside ASCII: upper-cased, their own code.
                      ParseCase{"ctrl+ä", "Ctrl+Alt+O", 2, 0xC4, "Ctrl+Ä"},
                      ParseCase{"alt+ж", "Ctrl+Alt+O", 1, 0x416, "Alt+Ж"},
                      ParseCase{"alt+あ", "Ctrl+Alt+O", 1, 0x3042, "Alt+あ"},
                      ParseCase{"alt+٣", "Ctrl+Alt+O", 1, 0x663, "Alt+٣"},
                      // Each falls back to its combination's default.
                      ParseCase{"Ctrl+Alt", "Ctrl+Alt+R", 3, 82, "Ctrl+Alt+R"},
                      ParseCase{"Ctrl+A+B", "Ctrl+Alt+R", 3, 82, "Ctrl+Alt+R"},
                      ParseCase{"Ctrl+A+B+Shift", "Ctrl+Alt+R", 3, 82, "Ctrl+Alt+R"},
                      ParseCase{"O", "Ctrl+Alt+S", 3, 83, "Ctrl+Alt+S"},
                      ParseCase{"Ctrl+Space", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"Ctrl+F13", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"Ctrl+F0", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"Ctrl+F01", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"Ctrl+ß", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},  // upper-cases to two letters
                      ParseCase{"Ctrl+!", "Ctrl+Alt+O", 3, 79, "Ctrl+Alt+O"},
                      ParseCase{"", "Ctrl+Alt+S", 3, 83, "Ctrl+Alt+S"},
                      ParseCase{"   ", "Ctrl+Alt+S", 3, 83, "Ctrl+Alt+S"},
                      ParseCase{"+-+", "Ctrl+Alt+S", 3, 83, "Ctrl+Alt+S"}));

TEST(ParseHotkeyDefault, InvalidDefaultIsAnError) {
  for (const char* bad : {"Ctrl", "Q", "Ctrl+Space", ""}) {
    try {
      // The empty user text forces the default to be parsed, so each bad one must throw; the next
      // line is reached only if it did not.
      parse_hotkey("", bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid default hotkey: " + std::string(bad));
    }
  }
  // Invalid user text with an invalid default: the same error.
  EXPECT_THROW(parse_hotkey("Ctrl", "Alt"), std::invalid_argument);
  // Valid user text never looks at the default.
  EXPECT_EQ(parse_hotkey("Ctrl+K", "nonsense").label, "Ctrl+K");
}

}  // namespace
}  // namespace zolva
