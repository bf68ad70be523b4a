#pragma once
// Each backend defines this; CMake links the one of the build's platform.
#include <memory>

#include "desktop/desktop_platform.h"
#include "desktop/speaker.h"

namespace zolva {

std::shared_ptr<DesktopPlatform> make_native_desktop_platform();
// The voice backend of the build (a speaker without a voice where none is built).
std::shared_ptr<Speaker> make_native_speaker();

}  // namespace zolva
