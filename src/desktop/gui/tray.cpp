/*
 * Builds the notification-area icon, its picture and its menu. fill_menu turns a list of entries
 * into actions; TrayIcon reaches it through refresh(), once at construction and again whenever its
 * menu is about to open, with a list newly asked of the model. The picture comes from a PNG when
 * that loads and is painted here otherwise.
 */
#include "desktop/gui/tray.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <system_error>

namespace zolva {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A box that includes both corner pixels, as the drawing table gives it.
QRectF box(int left, int top, int right, int bottom) {
  // With both corners included, 14 to 34 is 21 pixels wide and 16 to 22 is 7 high.
  return QRectF(left, top, right - left + 1, bottom - top + 1);
}

// A filled shape whose outline lies inside its box: the outline colour
// first, the fill inset by the outline's width over it.
void rounded(QPainter& p, QRectF r, double radius, QColor fill, QColor outline = {}, int width = 0) {
  // No pen is used, since a stroke would straddle the edge and spill outside the box.
  p.setPen(Qt::NoPen);
  if (width > 0) {
    p.setBrush(outline);
    p.drawRoundedRect(r, radius, radius);
    r.adjust(width, width, -width, -width);
    // The inner radius shrinks by the outline's width to keep the corners parallel: 12 with a
    // width of 3 leaves 9.
    radius = std::max(0.0, radius - width);
  }
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
}

void ellipse(QPainter& p, QRectF r, QColor fill, QColor outline = {}, int width = 0) {
  p.setPen(Qt::NoPen);
  if (width > 0) {
    p.setBrush(outline);
    p.drawEllipse(r);
    r.adjust(width, width, -width, -width);
  }
  p.setBrush(fill);
  p.drawEllipse(r);
}

}  // namespace

void fill_menu(QMenu& menu, const MenuEntries& entries) {
  // The entry being chosen may be what asked for the rebuild: its action
  // goes once the choice has run.
  for (QAction* old : menu.actions()) {
    menu.removeAction(old);
    // removeAction only detaches an action. Those the menu owns are deleted here; others belong to
    // someone else.
    if (old->parent() == &menu) old->deleteLater();
  }
  for (const MenuEntry& e : entries) {
    if (e.text.empty()) {
      menu.addSeparator();
      continue;
    }
    // Entry texts are ours; '&' never appears in them.
    QAction* a = menu.addAction(qs(e.text));
    if (e.checked) {
      a->setCheckable(true);
      // The state is read once, so the mark stays as it is until the menu is filled again.
      a->setChecked(e.checked());
    }
    // The callback is copied into the lambda because entries may be gone by the time of the click.
    // With the menu as context, the connection ends when the menu does.
    QObject::connect(a, &QAction::triggered, &menu, [action = e.action] {
      if (action) action();
    });
  }
}

// Painted back to front, so the order of the calls decides what covers what.
QImage draw_fallback_tray_image() {
  QImage img(TRAY_IMAGE_SIZE, TRAY_IMAGE_SIZE, QImage::Format_ARGB32);
  img.fill(QColor(25, 32, 45, 255));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(132, 214, 255, 255);
  rounded(p, box(5, 5, 59, 59), 12, QColor(34, 29, 70, 255), edge, 3);
  rounded(p, box(14, 16, 34, 22), 4, QColor(255, 245, 173, 255));
  rounded(p, box(14, 27, 39, 33), 4, QColor(120, 227, 255, 255));
  rounded(p, box(14, 38, 42, 44), 4, QColor(255, 142, 197, 255));
  ellipse(p, box(38, 20, 54, 36), QColor(245, 248, 255, 255), edge, 2);
  ellipse(p, box(43, 25, 49, 31), QColor(71, 114, 255, 255));
  return img;
}

QImage create_tray_image(const std::filesystem::path& png) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(png, ec)) {
    QImage loaded;
    // u8string() gives UTF-8 on every platform, so non-ASCII folder names reach Qt intact.
    const std::u8string name = png.u8string();
    if (loaded.load(QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                      static_cast<qsizetype>(name.size())),
                    "PNG") &&
        !loaded.isNull()) {
      // A picture that is not square is stretched: 32 × 64 becomes 64 × 64.
      return loaded.convertToFormat(QImage::Format_ARGB32)
          .scaled(TRAY_IMAGE_SIZE, TRAY_IMAGE_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  return draw_fallback_tray_image();
}

TrayIcon::TrayIcon(TrayModel model, QObject* parent) : QObject(parent), model_(std::move(model)) {
  // The menu has no parent, since a QMenu takes only a widget as one, and setContextMenu does not
  // take ownership. The destructor deletes it.
  menu_ = new QMenu;
  // Check marks are read at each opening, whatever switched them meanwhile.
  connect(menu_, &QMenu::aboutToShow, this, [this] { refresh(); });
  refresh();
  icon_ = new QSystemTrayIcon(QIcon(QPixmap::fromImage(model_.image)), this);
  icon_->setToolTip(qs(model_.name));
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Trigger is the plain click; the context menu is opened by Qt itself.
    if (reason == QSystemTrayIcon::Trigger && model_.left_click) model_.left_click();
  });
}

// The icon is hidden before its menu is deleted. The icon object is a child and goes afterwards,
// with the QObject base.
TrayIcon::~TrayIcon() {
  if (icon_) icon_->hide();
  delete menu_;
}

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::show() {
  icon_->show();
  return icon_->isVisible();
}

void TrayIcon::hide() { icon_->hide(); }

void TrayIcon::set_tooltip(const std::string& text) {
  if (icon_) icon_->setToolTip(qs(text));
}

void TrayIcon::refresh() {
  // Without a menu_entries callback the menu is left as it is.
  if (model_.menu_entries) fill_menu(*menu_, model_.menu_entries());
}

}  // namespace zolva
