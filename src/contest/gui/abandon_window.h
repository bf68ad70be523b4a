#pragma once
// The abandon window "争奪戦補助": what the pattern monitor holds (state, the
// maps detected, the latest detection and every detection line) and its
// three actions. It owns the displays; the application hands it the texts
// on each refresh while it is open.
#include <QWidget>
#include <functional>
#include <string>

#include "contest/abandon_status.h"
#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "core/gui/status_lines.h"

class QCheckBox;
class QLabel;
namespace zolva {
class StatusLabel;
}
class QPlainTextEdit;
class QPushButton;

namespace zolva {

struct AbandonWindowModel {
  // Where the actions' outcomes are told; this window's line shows its own.
  StatusLines& status_lines;
  OverlaySwitches switches;

  std::function<void()> reload_patterns;
  std::function<void()> analyze_log_file;
  std::function<void()> reset_today;
};

class AbandonWindow : public QWidget {
 public:
  explicit AbandonWindow(const AbandonWindowModel& model);

  // Rewrites the labels and the pane; a pane scrolled up keeps its place.
  void show_texts(const AbandonWindowTexts& texts);

  // The labels' texts; empty until the first refresh.
  BoundValue<std::string> abandon_status_var{""};
  BoundValue<std::string> abandon_observed_var{""};
  BoundValue<std::string> abandon_candidates_var{""};
  BoundValue<std::string> abandon_confirmed_var{""};
  // The outcome of this window's buttons and switches.
  BoundValue<std::string> outcome_var{""};

  QLabel* status_label = nullptr;
  StatusLabel* action_status_label = nullptr;
  QLabel* observed_label = nullptr;
  QLabel* candidates_label = nullptr;
  QLabel* confirmed_label = nullptr;
  QPlainTextEdit* abandon_logs_text = nullptr;
  QPushButton* reload_button = nullptr;
  QPushButton* analyze_button = nullptr;
  QPushButton* reset_button = nullptr;
  QCheckBox* topmost_check = nullptr;
  QCheckBox* overlay_check = nullptr;
};

}  // namespace zolva
