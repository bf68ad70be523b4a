#pragma once
// The overlay's opacity as the window system takes it.

namespace zolva {

// Alpha clamped to 0.1..1.0 (NaN as 0.1), times 255, truncated:
// 0.82 -> 209, 0.1 -> 25, 1.0 -> 255.
int opacity_byte(double alpha);

}  // namespace zolva
