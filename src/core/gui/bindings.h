#pragma once
// Ties widgets to bound values. A label shows its text as plain text, never
// as markup; a check button sets its value when the user clicks it and then
// runs the action, and follows the value when the program sets it.
#include <functional>
#include <string>

#include "core/gui/bound_value.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QWidget;
namespace zolva {
class StatusLabel;
class StatusLines;
}  // namespace zolva

namespace zolva {

// With hide_when_empty, the label is shown only while the value holds text.
void bind_label(QLabel* label, BoundValue<std::string>& value, bool hide_when_empty = false);
void bind_button_text(QAbstractButton* button, BoundValue<std::string>& value);
// The status line's text in a window's own status label, Status style.
void bind_status_label(StatusLabel* label, BoundValue<std::string>& value);
void bind_check_box(QCheckBox* box, BoundValue<bool>& value, std::function<void()> on_user_toggle);

// The two switches every sub-window shows ("常に手前", "オーバーレイ"): the
// application's values, and what a click on each runs after setting it.
struct OverlaySwitches {
  BoundValue<bool>& topmost_var;
  BoundValue<bool>& overlay_var;
  std::function<void()> apply_topmost = {};
  std::function<void()> toggle_overlay = {};
  // Where a click's outcome is told.
  StatusLines* status_lines = nullptr;
};

// The check boxes of both switches, bound to them. A window with a status
// line of its own passes it: the clicks' outcomes are told there.
struct OverlayChecks {
  QCheckBox* topmost;
  QCheckBox* overlay;
};
OverlayChecks make_overlay_checks(QWidget* parent, const OverlaySwitches& switches,
                                  BoundValue<std::string>* outcome_line = nullptr);
// The main window's pair, with its longer topmost and shorter overlay labels.
OverlayChecks make_main_overlay_checks(QWidget* parent, const OverlaySwitches& switches);

}  // namespace zolva
