#include "desktop/speech_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zolva {
namespace {

TEST(SpeechText, KanaAndKanjiAskForAJapaneseVoiceOtherTextDoesNot) {
  const struct {
    std::string text;
    bool japanese;
  } cases[] = {
      {"ボスが出現", true},
      {"hello ひらがな", true},
      {"ｱｲｳ", true},               // half-width katakana
      {"\xF0\xA0\x80\x8B", true},  // U+2000B, a kanji past the basic plane
      {"boss appeared 12:00", false},
      {"ＡＢＣ１２３！", false},  // full-width Latin and digits
      {"「」、。", false},        // punctuation alone
      {"", false},
      {"\xE3\x81", false},  // a cut sequence is no kana
  };
  for (const auto& c : cases) EXPECT_EQ(needs_japanese_voice(c.text), c.japanese) << c.text;
}

}  // namespace
}  // namespace zolva
