// Stored window geometry texts, and the visibility test on any numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/geometry.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const ScreenSize screen{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
  const Geometry any{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                     in.ConsumeIntegral<int>()};
  geometry_is_visible(any, screen);
  // Sizes are written without a sign, so only non-negative ones come back.
  if (any.width >= 0 && any.height >= 0) FUZZ_CHECK(parse_geometry_string(format_geometry(any)) == any);

  const std::string text = in.ConsumeRemainingBytesAsString();
  const auto g = parse_geometry_string(text);
  FUZZ_CHECK(geometry_text_is_visible(text, screen) == (g && geometry_is_visible(*g, screen)));
  FUZZ_CHECK(geometry_text_is_visible(text, std::nullopt) == (g && geometry_is_visible(*g, std::nullopt)));
  if (g) FUZZ_CHECK(parse_geometry_string(format_geometry(*g)) == g);
  return 0;
}
