#pragma once
#include <memory>

#include "core/clock.h"

namespace zolva::test {

// A monotonic clock the test moves by hand; copies share the time.
struct FakeClock {
  std::shared_ptr<double> now = std::make_shared<double>(1000.0);
  MonotonicClock fn() const {
    return [t = now] { return *t; };
  }
  void advance(double seconds) const { *now += seconds; }
};

}  // namespace zolva::test
