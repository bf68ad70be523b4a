/*
 * Copies of the returned function share one engine, so they continue a single sequence.
 */
#include "tasks/random_source.h"

#include <memory>
#include <random>

namespace zolva {

RandomSource default_random_source() {
  std::random_device rd;
  auto engine = std::make_shared<std::mt19937_64>((std::uint64_t{rd()} << 32) ^ rd());
  return [engine] { return (*engine)(); };
}

}  // namespace zolva
