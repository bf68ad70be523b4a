#include "desktop/gui/window_visuals.h"

#include <QGuiApplication>
#include <QWidget>

#include "desktop/desktop_platform.h"

namespace zolva {

bool set_window_click_through(DesktopPlatform* platform, QWidget* win, bool enable, double alpha) {
  if (!platform || !win) return false;
  if (!platform->accepts_toolkit_platform(QGuiApplication::platformName().toStdString())) return false;
  QWidget* top = win->window();
  const WId id = top->winId();  // creates the native window when still missing
  if (!id) return false;
  top->setWindowOpacity(enable ? alpha : 1.0);
  return platform->set_click_through(static_cast<NativeWindowId>(id), enable, alpha);
}

bool NativeHotkeyFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (auto p = platform_.lock()) return p->take_native_event(type.toStdString(), message);
  return false;
}

}  // namespace zolva
