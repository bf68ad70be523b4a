#pragma once
// Each backend defines this; CMake links the one of the build's platform.
#include <memory>

#include "desktop/desktop_platform.h"

namespace zolva {

std::shared_ptr<DesktopPlatform> make_native_desktop_platform();

}  // namespace zolva
