/*
 * Connects Qt windows and native events to a DesktopPlatform. One function turns a widget into its
 * top-level native window and sets opacity and click-through there. The event filter shows each
 * message to the backend twice: first to detect the end of the session, then to let it claim the
 * message.
 */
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
  // Holding the locked pointer keeps the backend alive for this call; once the backend is gone,
  // events pass through unclaimed.
  auto p = platform_.lock();
  if (!p) return false;
  const std::string name = type.toStdString();
  if (const SessionEnd end = p->session_end(name, message); end != SessionEnd::none && on_session_end_)
    on_session_end_(end);
  return p->take_native_event(name, message);
}

}  // namespace zolva
