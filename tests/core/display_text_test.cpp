// Chat text as a display shows it: nothing in it may start a row of its
// own, turn the rest of a row around, or make a row too long to lay out.
#include "core/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zolva {
namespace {

struct Case {
  const char* what;
  std::string text;
  std::string shown;
};

TEST(DisplayText, ControlsSeparatorsAndBidiShowAsMarks) {
  const Case cases[] = {
      {"plain Japanese and symbols pass", "魔法の目 …★♪ (x2) 〜", "魔法の目 …★♪ (x2) 〜"},
      {"a tab stays", "a\tb", "a\tb"},
      {"line feed and carriage return", "a\nb\rc", "a␊b␍c"},
      {"line and paragraph separators, next line", "x\u2028[22:00] y\u2029z\u0085w", "x␤[22:00] y␤z␤w"},
      {"escape, bell, delete", "\x1b]0;t\x07\x7f", "␛]0;t␇␡"},
      {"a C1 control", "a\u009bb", "a‹U+009B›b"},
      {"right-to-left override and isolates", "a\u202Ecba\u2066d\u2069", "a‹RLO›cba‹LRI›d‹PDI›"},
      {"marks", "\u200E\u200F\u061C", "‹LRM›‹RLM›‹ALM›"},
      {"neighbours of the marks pass", "\u2027\u202F\u2065\u206A\u200D", "\u2027\u202F\u2065\u206A\u200D"},
      {"invalid bytes", std::string("a\xff\xc3", 3), "a\uFFFD\uFFFD"},
      {"a lone continuation byte", std::string("\x80z", 2), "\uFFFDz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_text(c.text), c.shown) << c.what;
    EXPECT_EQ(needs_display_change(c.text), c.shown != c.text) << c.what;
  }
}

TEST(DisplayText, ALongTextIsCutAtACharacterWithWhatWasLeftOut) {
  // 3-byte characters against a limit that falls inside one.
  const std::string text = std::string(10, 'a') + std::string("あいうえお");
  EXPECT_TRUE(needs_display_change(text, 14));
  EXPECT_EQ(display_text(text, 14), "aaaaaaaaaaあ…(以下12バイト省略)");
  EXPECT_EQ(display_text(text, 16), "aaaaaaaaaaあい…(以下9バイト省略)");
  EXPECT_FALSE(needs_display_change(text, text.size()));
  EXPECT_EQ(display_text(text, text.size()), text);

  const std::string huge(4 * 1024 * 1024, 'x');
  const std::string shown = display_text(huge);
  EXPECT_LT(shown.size(), DISPLAY_TEXT_MAX_BYTES + 64);
  EXPECT_NE(shown.find("…(以下4190208バイト省略)"), std::string::npos)
      << shown.substr(DISPLAY_TEXT_MAX_BYTES);
}

TEST(DisplayText, AppendsAfterWhatIsThere) {
  std::string out = "[12:00:00] ";
  append_display_text(out, "x\u2028y");
  EXPECT_EQ(out, "[12:00:00] x␤y");
}

}  // namespace
}  // namespace zolva
