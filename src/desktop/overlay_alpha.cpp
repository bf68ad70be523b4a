/*
 * Clamps an opacity and scales it to a byte.
 */
#include "desktop/overlay_alpha.h"

#include <algorithm>

namespace zolva {

int opacity_byte(double alpha) {
  // The negated comparison also catches NaN.
  if (!(alpha >= 0.1)) alpha = 0.1;
  return static_cast<int>(std::min(alpha, 1.0) * 255.0);
}

}  // namespace zolva
