// The last lines of a file, read backwards in small chunks, against one
// reading of the whole file.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ingest/entry.h"
#include "ingest/log_tail_reader.h"

using namespace zolva;

namespace {

// Lines end at LF, CR LF or a lone CR; a final break ends the last line.
std::vector<std::string> tail_of_whole(std::string_view bytes, long long max_lines) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(decode_bytes(bytes.substr(start, i - start)));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(decode_bytes(bytes.substr(start)));
  const std::size_t keep = max_lines <= 0 ? 0 : std::min<std::size_t>(lines.size(), max_lines);
  return {lines.end() - static_cast<std::ptrdiff_t>(keep), lines.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const long long max_lines = in.ConsumeIntegralInRange<long long>(-1, 40);
  const std::size_t chunk = in.ConsumeIntegralInRange<std::size_t>(0, 70);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  const auto path = fuzz::fresh_scratch_dir() / "ZolvaChatLog_2025_06_15.html";
  fuzz::write_bytes(path, bytes);

  const std::vector<std::string> expected = tail_of_whole(bytes, max_lines);
  FUZZ_CHECK(read_tail_lines(path, max_lines, chunk) == expected);
  FUZZ_CHECK(read_tail_lines(path, max_lines) == expected);
  return 0;
}
