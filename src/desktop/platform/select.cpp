/*
 * Chooses the desktop backend: a factory set beforehand wins, otherwise the native one is made.
 */
#include "desktop/desktop_platform.h"
#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {
// The local static is built on first use, whatever the order of static initialization; an empty
// function brings the native backend back.
std::function<std::shared_ptr<DesktopPlatform>()>& factory() {
  static std::function<std::shared_ptr<DesktopPlatform>()> f;
  return f;
}
}  // namespace

std::shared_ptr<DesktopPlatform> create_desktop_platform() {
  if (factory()) return factory()();
  return make_native_desktop_platform();
}

void set_desktop_platform_factory(std::function<std::shared_ptr<DesktopPlatform>()> f) {
  factory() = std::move(f);
}

}  // namespace zolva
