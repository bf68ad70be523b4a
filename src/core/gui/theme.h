#pragma once
// The one dark theme: violet backgrounds, light text, yellow for headings
// and the status line, blue for selection and accent buttons. Laid once on
// the Fusion style; widgets that set their own colours keep them.
#include <QString>

class QApplication;
class QWidget;

namespace zolva {

inline constexpr const char* MAIN_BACKGROUND = "#161126";

QString theme_style_sheet();
void apply_theme(QApplication& app);

// Named styles of single widgets: "Info", "Status", "Warning", "Hint", "Accent".
void set_style_role(QWidget* widget, const char* role);

}  // namespace zolva
