#pragma once
// What a second start of the viewer on the same configuration hands to the
// copy already running: the log folder it was given, if any.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

// Longest message the running copy reads; anything longer is dropped.
inline constexpr std::size_t MAX_HANDOVER_BYTES = 64 * 1024;

struct HandOver {
  std::optional<std::filesystem::path> dir;  // absolute
};

// One JSON line. dir should already be absolute: the running copy has
// another working folder. A folder whose name is not UTF-8 arrives unchanged.
std::string handover_message(const HandOver& h);

// The message read back; absent for anything malformed, oversized or with a
// folder that is not absolute.
std::optional<HandOver> parse_handover(std::string_view text);

}  // namespace zolva
