#pragma once
// The time at the head of a chat line in the game's own form,
// "[ 08時 02分 46秒 ]": recognised in a few word compares, as every line has one.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zolva {

inline constexpr std::size_t kGameTimeBytes = 21;

// True, with the seconds of the day, when text[0, kGameTimeBytes) is the
// form with ASCII digits: three words compared with the digits' places masked
// to their upper half, then the digits.
[[gnu::always_inline]] inline bool game_time_seconds(const char* text, std::int64_t& seconds) {
  static constexpr std::string_view kForm = "[ 00\xE6\x99\x82 00\xE5\x88\x86 00\xE7\xA7\x92 ]";
  static_assert(kForm.size() == kGameTimeBytes);
  // The form's word at `at` and the mask that keeps all but a digit's low half.
  struct Word {
    std::uint64_t form = 0;
    std::uint64_t mask = 0;
  };
  static constexpr auto word_at = [](std::size_t at) {
    Word w;
    for (std::size_t k = 0; k < 8; ++k) {
      const auto c = static_cast<unsigned char>(kForm[at + k]);
      w.form |= std::uint64_t{c} << (8 * k);
      w.mask |= std::uint64_t{c == '0' ? 0xF0u : 0xFFu} << (8 * k);
    }
    return w;
  };
  static constexpr Word kWords[3] = {word_at(0), word_at(8), word_at(13)};
  static constexpr std::size_t kAt[3] = {0, 8, 13};
  std::uint64_t differ = 0;
  for (int k = 0; k < 3; ++k) {
    std::uint64_t w;
    std::memcpy(&w, text + kAt[k], 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    differ |= (w ^ kWords[k].form) & kWords[k].mask;
  }
  if (differ) return false;
  const auto digit = [&](std::size_t k) { return static_cast<unsigned>(text[k] - '0'); };
  const std::size_t places[6] = {2, 3, 8, 9, 14, 15};
  bool digits = true;
  for (const std::size_t k : places) digits = digits && digit(k) <= 9;
  if (!digits) return false;
  seconds = (digit(2) * 10 + digit(3)) * 3600 + (digit(8) * 10 + digit(9)) * 60 + digit(14) * 10 + digit(15);
  return true;
}

}  // namespace zolva
