#pragma once
// The documents a save loop writes, one per sequence number: the test that
// kills the loop rebuilds the one it finds to compare it byte for byte.
#include <cstdint>
#include <string>

#include "core/clock.h"
#include "core/json_file.h"

namespace zolva::test {

inline constexpr const char* kSaveLoopCharacter = "セーブ_ループ";
inline constexpr LocalDateTime kSaveLoopNow{2024, 6, 10, 9, 5, 3, 0};

// Grows from a few bytes to about 40 KB and back, so a cut write would show
// as a short or a mixed document.
inline std::size_t save_loop_size(std::uint64_t seq) {
  const std::uint64_t step = seq % 80;
  return static_cast<std::size_t>(step < 40 ? step : 80 - step) * 1024;
}

inline Json save_loop_config(std::uint64_t seq) {
  Json doc = Json::object();
  doc["seq"] = seq;
  doc["topmost"] = seq % 2 == 0;
  doc["pad"] = std::string(save_loop_size(seq), static_cast<char>('a' + seq % 26));
  return doc;
}

inline Json save_loop_progress(std::uint64_t seq) {
  Json map = Json::object();
  map["seq"] = {{"period", "2024-06-10"}, {"count", seq}};
  for (std::size_t i = 0; i < save_loop_size(seq) / 40; ++i) {
    map["rule_" + std::to_string(i)] = {{"period", "2024-06-10"}, {"count", seq + i}};
  }
  return map;
}

}  // namespace zolva::test
