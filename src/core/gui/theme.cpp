/*
 * Gives the application its dark look in layers: a proxy style over Fusion, a palette and a style
 * sheet, which apply_theme installs in that order after registering the images the sheet refers
 * to. The palette repeats the sheet's main colours for painting that no sheet rule covers. A
 * single widget picks a variant through the dynamic property zolvaStyle: set_style_role writes it
 * and the sheet's attribute selectors match it.
 */
#include "core/gui/theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// Outside any namespace, as the resource compiler names it.
static void init_theme_resources() { Q_INIT_RESOURCE(theme); }

namespace zolva {

// A selector such as QLabel[zolvaStyle="Status"] is more specific than plain QLabel and so wins
// over it wherever it stands; a role that no selector names leaves the plain look. The role
// strings here must match those given to set_style_role exactly. Colours are written out
// literally: #161126 is also MAIN_BACKGROUND and the palette's Window colour, so a change to it
// has to be made in all three places.
QString theme_style_sheet() {
  // The raw string ends only at its css delimiter, so the quotes and parentheses inside need no
  // escaping. The top margin of QGroupBox makes the room in which its title is drawn, as the
  // title's origin is that margin. The zero-sized add-line, sub-line and arrow rules take the step
  // buttons off the scroll bars and leave the handle and its track.
  return QStringLiteral(R"css(
QLabel { background-color: #161126; color: #efe8ff; }
QLabel[zolvaStyle="Info"] {
  background-color: #241b3a; color: #f3efff; padding: 6px 10px; border: 1px solid #4a3a70;
}
QLabel[zolvaStyle="Status"] { background-color: #161126; color: #ffe082; }
QLabel[zolvaStyle="Hint"] {
  background-color: #4f76ff; color: #fffdf4; padding: 10px 18px; border: 1px solid #fffdf4;
}
QLabel[zolvaStyle="Warning"] {
  background-color: #4a1630; color: #ffe0e6; padding: 6px 10px; border: 1px solid #ff6b8a;
}
QPushButton {
  background-color: #30214d; color: #f3edff; border: 1px solid #4a3a70; padding: 7px 12px; outline: 0;
}
QPushButton:hover, QPushButton:pressed { background-color: #43306a; color: #fff7cb; }
QPushButton[zolvaStyle="Accent"] { background-color: #4f76ff; color: #fffdf4; border-color: #4f76ff; }
QPushButton[zolvaStyle="Accent"]:hover, QPushButton[zolvaStyle="Accent"]:pressed {
  background-color: #6a8cff; color: #fffdf4;
}
QCheckBox, QRadioButton { background-color: #161126; color: #efe8ff; outline: 0; }
QCheckBox:hover, QRadioButton:hover { background-color: #161126; }
QCheckBox::indicator {
  width: 13px; height: 13px; border: 1px solid #8f86a8; border-radius: 2px; background-color: #241b3a;
}
QCheckBox::indicator:hover { border-color: #ffe082; }
QCheckBox::indicator:checked { background-color: #4f76ff; border-color: #fffdf4; }
QLineEdit, QSpinBox, QDoubleSpinBox {
  background-color: #241b3a; color: #efe8ff; border: 1px solid #4a3a70; padding: 3px;
  selection-background-color: #4f76ff; selection-color: #fffdf4;
}
QComboBox {
  background-color: #241b3a; color: #efe8ff; border: 1px solid #4a3a70; padding: 3px 6px;
  selection-background-color: #4f76ff; selection-color: #fffdf4;
}
QComboBox::drop-down { border: 0; width: 18px; }
QComboBox::down-arrow { image: url(:/zolva/combo_arrow.png); width: 10px; height: 6px; }
QComboBox QAbstractItemView {
  background-color: #241b3a; color: #efe8ff;
  selection-background-color: #4f76ff; selection-color: #fffdf4;
}
QGroupBox {
  background-color: #161126; color: #ffe082; border: 1px solid #4a3a70; margin-top: 1.2em;
}
QGroupBox::title {
  subcontrol-origin: margin; left: 8px; padding: 0 4px; background-color: #161126; color: #ffe082;
}
QTreeView, QTreeWidget, QListView, QListWidget, QTableView {
  background-color: #241b3a; alternate-background-color: #241b3a; color: #f4f0ff;
  border: 1px solid #5f74d9; selection-background-color: #3657c8; selection-color: #fffdf4;
}
QTreeView::item, QListView::item { height: 24px; }
QTreeView::item:selected, QListView::item:selected { background-color: #3657c8; color: #fffdf4; }
QHeaderView { background-color: #30214d; }
QHeaderView::section {
  background-color: #30214d; color: #ffe082; border: 0; border-right: 1px solid #161126; padding: 4px 6px;
}
QHeaderView::section:hover { background-color: #43306a; }
QTabWidget::pane { border: 0; background-color: #161126; }
QTabBar { background-color: #161126; }
QTabBar::tab {
  background-color: #241b3a; color: #d7d9ff; padding: 7px 12px; border: 0; margin-right: 2px;
}
QTabBar::tab:selected { background-color: #3657c8; color: #fffdf4; }
QTabBar::tab:hover:!selected { background-color: #30214d; }
QScrollBar:vertical { background-color: #161126; width: 14px; margin: 0; }
QScrollBar::handle:vertical { background-color: #43306a; min-height: 24px; border-radius: 3px; }
QScrollBar:horizontal { background-color: #161126; height: 14px; margin: 0; }
QScrollBar::handle:horizontal { background-color: #43306a; min-width: 24px; border-radius: 3px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; border: none; background: none; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; background: none; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::left-arrow, QScrollBar::right-arrow, QScrollBar::up-arrow, QScrollBar::down-arrow {
  width: 0; height: 0; border: none; background: none;
}
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QSlider { background-color: #161126; }
QToolTip { background-color: #241b3a; color: #efe8ff; border: 1px solid #5f74d9; }
QMenu { background-color: #241b3a; color: #efe8ff; }
QMenu::item:selected { background-color: #3657c8; color: #fffdf4; }
)css");
}

namespace {

// Also supplies colours for which the sheet has no rule, such as those of placeholder text and
// links.
QPalette theme_palette() {
  QPalette p;
  const QColor window("#161126"), text("#efe8ff"), field("#241b3a");
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, field);
  p.setColor(QPalette::AlternateBase, field);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor("#30214d"));
  p.setColor(QPalette::ButtonText, QColor("#f3edff"));
  // The same blue as the sheet's selected rows, tabs and menu items; text fields and combo boxes
  // select in #4f76ff through the sheet.
  p.setColor(QPalette::Highlight, QColor("#3657c8"));
  p.setColor(QPalette::HighlightedText, QColor("#fffdf4"));
  p.setColor(QPalette::ToolTipBase, field);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor("#8f86a8"));
  p.setColor(QPalette::Link, QColor("#6a8cff"));
  // The calls above without a group set their role for the disabled state too, so these three have
  // to come after them or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#7d7396"));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor("#7d7396"));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#7d7396"));
  return p;
}

// What the style sheet cannot say.
class ThemeStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // Works by leaving one element undrawn; the others go on to the wrapped style.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The base line under a tab row is the style's light frame colour, a
    // white line on this theme: the tabs stand on the window's own colour.
    if (element == PE_FrameTabBarBase) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

// Ownership passes along the chain: the proxy style owns the Fusion style it wraps, and the
// application owns the proxy, so nothing is deleted here.
void apply_theme(QApplication& app) {
  // The sheet's images live in this static library.
  init_theme_resources();
  // Without Fusion the styles go on the platform's own style.
  app.setStyle(new ThemeStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  // Comes after setStyle(), since installing a style can bring in that style's standard palette.
  app.setPalette(theme_palette());
  app.setStyleSheet(theme_style_sheet());
}

// The widget must not be null, and the role is read as Latin-1. Only this widget is polished
// again, not its children.
void set_style_role(QWidget* widget, const char* role) {
  widget->setProperty("zolvaStyle", QString::fromLatin1(role));
  // Sheet rules are matched when a widget is polished, so a new property value alone would not
  // restyle one already polished. Taking the style off and laying it on again makes the selectors
  // match afresh: a label going from "Status" to "Warning" changes from #ffe082 on #161126 to
  // #ffe0e6 on #4a1630.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace zolva
