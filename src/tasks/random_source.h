#pragma once
// Random numbers for new task ids and pastel colours; tests pass a fixed sequence.
#include <cstdint>
#include <functional>

namespace zolva {

using RandomSource = std::function<std::uint64_t()>;

// A generator seeded from the system's entropy source.
RandomSource default_random_source();

}  // namespace zolva
