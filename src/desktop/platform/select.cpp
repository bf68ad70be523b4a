/*
 * Hands out the desktop and speaker backends: a factory installed through a setter wins, otherwise
 * the linked native maker runs, and no result is cached here.
 */
#include "desktop/desktop_platform.h"
#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {
// A function-local static is constructed on first use, so even a setter run during another file's
// static initialization finds it ready.
std::function<std::shared_ptr<DesktopPlatform>()>& factory() {
  static std::function<std::shared_ptr<DesktopPlatform>()> f;
  return f;
}
std::function<std::shared_ptr<Speaker>()>& speaker_factory() {
  static std::function<std::shared_ptr<Speaker>()> f;
  return f;
}
}  // namespace

std::shared_ptr<DesktopPlatform> create_desktop_platform() {
  if (factory()) return factory()();
  return make_native_desktop_platform();
}

// An empty `f` brings the native backend back; objects already handed out stay as they are.
void set_desktop_platform_factory(std::function<std::shared_ptr<DesktopPlatform>()> f) {
  factory() = std::move(f);
}

std::shared_ptr<Speaker> create_speaker() {
  if (speaker_factory()) return speaker_factory()();
  return make_native_speaker();
}

void set_speaker_factory(std::function<std::shared_ptr<Speaker>()> f) { speaker_factory() = std::move(f); }

}  // namespace zolva
