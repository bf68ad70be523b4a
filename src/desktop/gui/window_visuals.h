#pragma once
// Toolkit side of the desktop backends: widgets in, native window ids out.
#include <QAbstractNativeEventFilter>
#include <memory>
#include <string>

#include "core/gui/prompts.h"

class QWidget;

namespace zolva {

class DesktopPlatform;

// Opacity through the toolkit, then click-through on the window's native
// top-level. False when the backend does not handle the toolkit's windows
// (offscreen, a Wayland session) or has no native window for it.
bool set_window_click_through(DesktopPlatform* platform, QWidget* win, bool enable, double alpha);

// Hands the toolkit's native events to the backend, which keeps the hotkey
// messages that the toolkit's own loop would otherwise swallow.
class NativeHotkeyFilter : public QAbstractNativeEventFilter {
 public:
  explicit NativeHotkeyFilter(std::weak_ptr<DesktopPlatform> platform) : platform_(std::move(platform)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  std::weak_ptr<DesktopPlatform> platform_;
};

}  // namespace zolva
