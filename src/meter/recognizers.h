#pragma once
// Recognizers of the game's gain and buff sentences. Each gain pattern is a
// hand-written matcher with exactly the meaning of the regular expression it
// carries: leftmost match, "\s" the chat white space, "\d" any decimal digit,
// "[0-9,]" ASCII digits and comma only. All are pure functions of the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "meter/tally.h"

namespace zolva {

struct PatternMatch {
  std::size_t begin = 0, end = 0;             // byte range of the whole match
  std::optional<std::string_view> groups[2];  // capture groups 1 and 2, absent when not taking part
  std::string_view group(int n) const { return groups[n - 1].value_or(std::string_view{}); }
};

class GainPattern {
 public:
  using Matcher = std::optional<PatternMatch> (*)(std::string_view text);
  constexpr GainPattern(const char* pattern, Matcher matcher) : pattern_(pattern), matcher_(matcher) {}

  // The first (leftmost) match in text, if any.
  std::optional<PatternMatch> search(std::string_view text) const { return matcher_(text); }
  bool matches(std::string_view text) const { return matcher_(text).has_value(); }
  // The regular expression this matcher implements, for documentation and tests.
  const char* pattern() const { return pattern_; }

 private:
  const char* pattern_;
  Matcher matcher_;
};

namespace recognizer_detail {
std::optional<PatternMatch> rune_gain(std::string_view);
std::optional<PatternMatch> exp_gain(std::string_view);
std::optional<PatternMatch> map_fragment_single(std::string_view);
std::optional<PatternMatch> map_fragment_multi(std::string_view);
std::optional<PatternMatch> holy_water_auto(std::string_view);
std::optional<PatternMatch> elso_point(std::string_view);
std::optional<PatternMatch> elso_scroll(std::string_view);
std::optional<PatternMatch> elso_direct(std::string_view);
std::optional<PatternMatch> rubicona_powder(std::string_view);
std::optional<PatternMatch> rubicona_crystal(std::string_view);
}  // namespace recognizer_detail

inline constexpr GainPattern RUNE_GAIN_RE{"ルーン経験値が\\s*([0-9,]+)\\s*上がりました",
                                          recognizer_detail::rune_gain};
inline constexpr GainPattern EXP_GAIN_RE{"(?<!ルーン)経験値が\\s*([0-9,]+)\\s*上がりました",
                                         recognizer_detail::exp_gain};
inline constexpr GainPattern MAP_FRAGMENT_SINGLE_RE{
    "\\[偽・月の女王の軍の地図の切れ端\\]\\s*アイテムを手に入れました",
    recognizer_detail::map_fragment_single};
inline constexpr GainPattern MAP_FRAGMENT_MULTI_RE{
    "\\[偽・月の女王の軍の地図の切れ端\\]\\s*アイテムを\\s*([0-9,]+)\\s*個獲得しました",
    recognizer_detail::map_fragment_multi};
inline constexpr GainPattern HOLY_WATER_AUTO_RE{"経験値100億が差引かれ、経験の聖水1個を獲得しました",
                                                recognizer_detail::holy_water_auto};
inline constexpr GainPattern ELSO_POINT_RE{"\\[ELSO\\s*([0-9,]+)\\s*ポイント\\]を\\[(\\d+)\\]個獲得しました",
                                           recognizer_detail::elso_point};
inline constexpr GainPattern ELSO_SCROLL_RE{
    "\\[ELSOスクロール\\(([0-9,]+)ポイント\\)\\]\\s*アイテムを\\s*([0-9,]+)個獲得",
    recognizer_detail::elso_scroll};
inline constexpr GainPattern ELSO_DIRECT_RE{"([0-9,]+(?:\\.\\d+)?)\\s*(万)?\\s*ELSOを(?:追加で)?獲得しました",
                                            recognizer_detail::elso_direct};
inline constexpr GainPattern RUBICONA_POWDER_RE{"\\[ルビコナコアの粉\\]を\\[(\\d+)\\]個獲得しました",
                                                recognizer_detail::rubicona_powder};
inline constexpr GainPattern RUBICONA_CRYSTAL_RE{"\\[ルビコナコアの結晶\\]を\\[(\\d+)\\]個獲得しました",
                                                 recognizer_detail::rubicona_crystal};

// Experience that one holy water of experience stands for.
inline constexpr std::uint64_t HOLY_WATER_EXP = 10000000000ULL;

// An amount captured by a recognizer: commas dropped, white space trimmed,
// digits of any script. Text that is not a run of digits (a capture made only
// of commas, say) reads as 0.
Tally parse_int(std::string_view text);

// The amount of ELSO_DIRECT_RE: an optional decimal fraction and the unit
// "万" (ten thousand), computed exactly from the decimal digits and truncated
// toward zero. Empty or unreadable text gives 0.
Tally parse_japanese_amount(std::optional<std::string_view> text, std::optional<std::string_view> unit_man);

// Seconds of the first "[h時間 m分 s秒]" style duration in the text; each part
// optional, in that order. Saturates instead of overflowing on absurd values.
std::optional<std::int64_t> parse_duration_seconds(std::string_view text);

enum class MagicEyeKind { start, pause };

// The cheap check first: a message it refuses is neither classified nor timed
// by the two below.
bool mentions_magic_eye(std::string_view message);
// "start" when the buff was used, "pause" when its time was stored, else nothing.
std::optional<MagicEyeKind> classify_magic_eye_message(std::string_view message);

// The duration in the last bracket segment of a magic-eye message that reads as one.
std::optional<std::int64_t> parse_magic_eye_seconds(std::string_view message);
// Its duration part alone, for a message classify_magic_eye_message() took.
std::optional<std::int64_t> magic_eye_duration_seconds(std::string_view message);

}  // namespace zolva
