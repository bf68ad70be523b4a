#pragma once
// The main window's rows above the chat: the info row (file, character,
// contest labels and the status line), the action row and, without a tray
// icon, the hotkeys. It only shows the bound values and forwards clicks.
#include <QFrame>
#include <functional>
#include <string>
#include <string_view>

#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "core/gui/status_label.h"
#include "core/gui/status_lines.h"

class QPushButton;
class QCheckBox;
class QLabel;

namespace zolva {

struct TopAreaModel {
  BoundValue<std::string>& file_var;
  BoundValue<std::string>& login_char_var;
  BoundValue<std::string>& pattern_var;
  StatusLines& status_var;
  BoundValue<std::string>& hotkey_warning_var;
  BoundValue<std::string>& hotkey_line_var;
  BoundValue<bool>& chat_collapsed_var;
  OverlaySwitches switches;

  // Opens the window table's row of that title (or brings it forward).
  std::function<void(std::string_view title)> open_window;
  std::function<void()> reset_display;
  std::function<void()> apply_chat_collapsed;
};

class TopArea : public QFrame {
 public:
  TopArea(const TopAreaModel& model, QWidget* parent);

  QLabel* file_label = nullptr;
  QLabel* login_char_label = nullptr;
  QLabel* pattern_label = nullptr;
  StatusLabel* status_label = nullptr;
  // "ホットキー登録に失敗" for as long as a registration fails.
  QLabel* hotkey_warning_label = nullptr;
  // The hotkeys, on a row of their own while there is no tray icon to leave
  // overlay mode from.
  QLabel* hotkey_line_label = nullptr;
  QPushButton* meter_button = nullptr;
  QPushButton* reset_button = nullptr;
  QCheckBox* topmost_check = nullptr;
  QCheckBox* overlay_check = nullptr;
  QCheckBox* collapse_check = nullptr;
  QPushButton* tasks_overlay_button = nullptr;
  QPushButton* triggers_button = nullptr;
  QPushButton* tasks_button = nullptr;
  QPushButton* settings_button = nullptr;
};

}  // namespace zolva
