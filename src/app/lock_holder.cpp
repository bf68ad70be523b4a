/*
 * Reads the lock file's text line by line and words the message about its holder. Only lines
 * closed by an LF count, so a half-written last line is never taken for a full value.
 */
#include "app/lock_holder.h"

namespace zolva {

namespace {

// The next line without its LF; absent when no LF ends it.
std::optional<std::string_view> next_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return line;
}

}  // namespace

std::optional<LockHolder> parse_lock_holder(std::string_view text) {
  const auto pid = next_line(text);
  // Eighteen digits always fit a long long, so the sum below cannot overflow.
  if (!pid || pid->empty() || pid->size() > 18) return std::nullopt;
  LockHolder h;
  for (const char c : *pid) {
    if (c < '0' || c > '9') return std::nullopt;
    h.pid = h.pid * 10 + (c - '0');
  }
  if (h.pid <= 0) return std::nullopt;
  // The oldest files end after the program's name or the host.
  const auto program = next_line(text);
  if (!program) return h;
  h.program = *program;
  // A host line without its LF leaves host empty, the same as a file that names none.
  if (const auto host = next_line(text)) h.host = *host;
  return h;
}

// A holder without a host name counts as running on this machine.
bool held_elsewhere(const LockHolder& holder, std::string_view this_host) {
  return !holder.host.empty() && holder.host != this_host;
}

std::string lock_held_message(const std::string& lock_path, const std::optional<LockHolder>& holder) {
  // Without a holder, the message names only the lock's path.
  std::string who;
  if (holder) {
    who = " (プロセス " + std::to_string(holder->pid);
    if (!holder->host.empty()) who += ", ホスト " + holder->host;
    who += ")";
  }
  return "別のコピーがロックしています: " + lock_path + who + "。そのコピーを終了してから起動してください";
}

}  // namespace zolva
