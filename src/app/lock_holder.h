#pragma once
// Who holds the lock of a configuration folder, as the lock file names it:
// the process id, the program's name and the machine's host name, each on a
// line of its own (lines after them are not read).
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

struct LockHolder {
  long long pid = 0;
  std::string program;
  std::string host;  // empty in files that name none
  bool operator==(const LockHolder&) const = default;
};

// Absent for a file still being written or not a lock file.
std::optional<LockHolder> parse_lock_holder(std::string_view text);

// The holder runs on another machine (the folder was carried over, or the
// machine renamed): its process cannot be looked at from here.
bool held_elsewhere(const LockHolder& holder, std::string_view this_host);

// For the player: another copy holds the lock, where, and what to do.
std::string lock_held_message(const std::string& lock_path, const std::optional<LockHolder>& holder);

}  // namespace zolva
