// The lock file of a configuration folder, which any copy of the program may
// have left, on this machine or another: who holds it, and whether elsewhere.
#include <string>

#include "app/lock_holder.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const auto h = parse_lock_holder(text);
  if (!h) return 0;
  FUZZ_CHECK(h->pid > 0);
  FUZZ_CHECK(h->program.find('\n') == std::string::npos && h->host.find('\n') == std::string::npos);
  // Written back as the lock file lays it out, it names the same holder.
  const std::string again = std::to_string(h->pid) + "\n" + h->program + "\n" + h->host + "\n";
  FUZZ_CHECK(parse_lock_holder(again) == h);
  FUZZ_CHECK(!held_elsewhere(*h, h->host));
  FUZZ_CHECK(held_elsewhere(*h, h->host + "x") == !h->host.empty());
  const std::string message = lock_held_message("/p/ZolvaLogViewer.lock", h);
  FUZZ_CHECK(message.find(std::to_string(h->pid)) != std::string::npos);
  return 0;
}
