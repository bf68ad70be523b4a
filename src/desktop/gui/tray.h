#pragma once
// The notification-area icon with its right-click menu, and the menus both
// it and the left click show. Qt's tray icon lives on the GUI thread, so the
// menu's actions run there directly and its check marks are read from the
// switches each time the menu opens.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace zolva {

struct MenuEntry {
  std::string text;               // empty: a separator
  std::function<bool()> checked;  // set: a check entry showing this state
  std::function<void()> action;
};
using MenuEntries = std::vector<MenuEntry>;

// Replaces the menu's entries; the check states are read now.
void fill_menu(QMenu& menu, const MenuEntries& entries);

inline constexpr int TRAY_IMAGE_SIZE = 64;

// The icon drawn when the PNG is missing or unreadable.
QImage draw_fallback_tray_image();

// The PNG at png scaled to 64 × 64 with alpha, else the drawn image.
QImage create_tray_image(const std::filesystem::path& png);

struct TrayModel {
  std::string name;  // also the tooltip
  QImage image;
  std::function<MenuEntries()> menu_entries;  // built afresh whenever the menu opens
  std::function<void()> left_click;           // the hidden default entry
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(TrayModel model, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Whether the desktop has a notification area to put an icon in.
  static bool available();

  // Puts the icon up; false when it could not be shown.
  bool show();
  // Takes the icon down at once; the object may go later.
  void hide();
  void set_tooltip(const std::string& text);
  // Rebuilds the menu so that its check marks follow the switches.
  void refresh();

  QMenu* menu() const { return menu_; }
  QSystemTrayIcon* icon() const { return icon_; }

 private:
  TrayModel model_;
  QSystemTrayIcon* icon_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace zolva
