#pragma once
// Toolkit side of the desktop backends: widgets in, native window ids out.
#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>
#include <string>

#include "core/gui/prompts.h"
#include "desktop/desktop_platform.h"

class QWidget;

namespace zolva {

// Opacity through the toolkit, then click-through on the window's native
// top-level. False when the backend does not handle the toolkit's windows
// (offscreen, a Wayland session) or has no native window for it.
bool set_window_click_through(DesktopPlatform* platform, QWidget* win, bool enable, double alpha);

// Hands the toolkit's native events to the backend, which keeps the hotkey
// messages that the toolkit's own loop would otherwise swallow, and tells
// `on_session_end` when the desktop session ends; the toolkit then still
// handles the event as it would.
class NativeHotkeyFilter : public QAbstractNativeEventFilter {
 public:
  NativeHotkeyFilter(std::weak_ptr<DesktopPlatform> platform, std::function<void(SessionEnd)> on_session_end)
      : platform_(std::move(platform)), on_session_end_(std::move(on_session_end)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  std::weak_ptr<DesktopPlatform> platform_;
  std::function<void(SessionEnd)> on_session_end_;
};

}  // namespace zolva
