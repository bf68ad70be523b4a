// The message a later start hands to the running copy: read as it arrives,
// and, taken as a folder's name, written and read back.
#include <string>

#include "app/handover.h"
#include "app/path_text.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  if (const auto h = parse_handover(text)) {
    FUZZ_CHECK(!h->dir || h->dir->is_absolute());
    const std::string again = handover_message(*h);
    FUZZ_CHECK(again.find('\n') == again.size() - 1);
    const auto back = parse_handover(again);
    FUZZ_CHECK(back && back->dir == h->dir);
  }
  // Any folder a later start may be given arrives unchanged, on one line.
  if (text.empty() || text.find('\0') != std::string_view::npos) return 0;
  std::filesystem::path dir;
  try {
    dir = path_from_utf8("/" + std::string(text));
  } catch (...) {
    return 0;
  }
  const std::string message = handover_message({dir});
  FUZZ_CHECK(message.find('\n') == message.size() - 1);
  if (message.size() > MAX_HANDOVER_BYTES) return 0;
  const auto back = parse_handover(message);
  FUZZ_CHECK(back && back->dir == dir);
  return 0;
}
