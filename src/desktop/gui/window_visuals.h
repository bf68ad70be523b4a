#pragma once
// Toolkit side of the desktop backends: widgets in, native window ids out.
#include <QAbstractNativeEventFilter>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace zolva {

class DesktopPlatform;

// Opacity through the toolkit, then click-through on the window's native
// top-level. False when the backend does not handle the toolkit's windows
// (offscreen, a Wayland session) or has no native window for it.
bool set_window_click_through(DesktopPlatform* platform, QWidget* win, bool enable, double alpha);

// The toolkit's always-on-top hint, changed on the existing native window.
void set_window_topmost(QWidget* win, bool on);

// A window that the program opens for the player (the settings dialog, a
// prompt): on top of the program's own windows, with the focus. It is never
// click-through, so it takes clicks in overlay mode too.
void bring_to_player(QWidget* win);

// Runs a modal prompt owned by `dialog`'s parent: above that owner's window
// when the owner stays on top, raised and focused once shown.
int run_prompt(QDialog& dialog);

// Asks in a warning box with "削除する" and "キャンセル" (the default, also on
// Escape); the question is plain text, never markup. True to delete.
bool ask_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner);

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
