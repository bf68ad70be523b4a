/*
 * Builds the strip of controls at the top of the main window as three stacked rows: information
 * labels with the status line, action buttons with check boxes, and a hotkey line. The constructor
 * does all the work, binding each widget to a value or callback taken from the model, so later
 * changes arrive through those bindings and not through methods here. Small helpers create the
 * buttons and labels, and the widgets are parented to the frame, which deletes them with itself.
 */
#include "app/gui/top_area.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gui/bindings.h"
#include "core/gui/status_label.h"
#include "core/gui/theme.h"

namespace zolva {

namespace {

// The action is copied into the connection, so the caller's function object may go away. An empty
// action is allowed and makes the click do nothing.
QPushButton* make_button(const char* text, const std::function<void()>& action, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setFocusPolicy(Qt::TabFocus);  // no focus ring after a click
  QObject::connect(b, &QPushButton::clicked, b, [action] {
    if (action) action();
  });
  return b;
}

QLabel* make_label(BoundValue<std::string>& value, const char* role, QWidget* parent) {
  auto* l = new QLabel(parent);
  bind_label(l, value);
  set_style_role(l, role);
  return l;
}

}  // namespace

TopArea::TopArea(const TopAreaModel& m, QWidget* parent) : QFrame(parent) {
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(8, 8, 8, 8);
  rows->setSpacing(8);

  auto* info = new QHBoxLayout;
  // Zero spacing leaves the gaps to the explicit addSpacing() calls; any other value would be
  // added on top of them.
  info->setSpacing(0);
  file_label = make_label(m.file_var, "Info", this);
  login_char_label = make_label(m.login_char_var, "Info", this);
  pattern_label = make_label(m.pattern_var, "Info", this);
  // The status line takes the room that is left; a long message is cut at
  // its end and shown whole on hover.
  status_label = new StatusLabel(this);
  bind_status_label(status_label, m.status_var.all());
  status_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  info->addWidget(file_label);
  info->addSpacing(14);
  info->addWidget(login_char_label);
  info->addSpacing(14);
  info->addWidget(pattern_label);
  info->addSpacing(14);
  info->addWidget(status_label, 1);
  rows->addLayout(info);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(0);
  // A button that opens a window of the window table, by the window's title.
  auto window_button = [&](const char* text, std::string_view title) {
    // The callback is copied but the title is only a view, so its characters must outlive the
    // button. String literals do; a title assembled at run time would not.
    return make_button(
        text, [open = m.open_window, title] { open(title); }, this);
  };
  meter_button = window_button("計測画面", "計測画面");
  set_style_role(meter_button, "Accent");
  reset_button = make_button("表示リセット", m.reset_display, this);
  // One call creates both check boxes on the shared switches; only their places in the row are
  // decided here.
  const OverlayChecks checks = make_main_overlay_checks(this, m.switches);
  topmost_check = checks.topmost;
  overlay_check = checks.overlay;
  collapse_check = new QCheckBox(QStringLiteral("チャットをたたむ"), this);
  bind_check_box(collapse_check, m.chat_collapsed_var, m.apply_chat_collapsed);
  actions->addWidget(meter_button);
  actions->addSpacing(8);
  actions->addWidget(reset_button);
  actions->addSpacing(14);
  actions->addWidget(topmost_check);
  actions->addSpacing(10);
  actions->addWidget(overlay_check);
  actions->addSpacing(10);
  actions->addWidget(collapse_check);
  // Takes up the spare width, pushing the warning and the window buttons to the right edge.
  actions->addStretch(1);
  hotkey_warning_label = new QLabel(this);
  // Hidden while its text is empty, so the warning takes room only when there is something to say.
  bind_label(hotkey_warning_label, m.hotkey_warning_var, /*hide_when_empty=*/true);
  set_style_role(hotkey_warning_label, "Warning");
  actions->addWidget(hotkey_warning_label);
  actions->addSpacing(8);

  settings_button = window_button("設定", "設定");
  // The first text is the button's face, the second the title looked up in the window table. They
  // may differ, as here, but the second must match its row exactly.
  tasks_button = window_button("課題管理", "課題管理画面");
  tasks_overlay_button = window_button("日課追跡", "課題追跡画面");
  triggers_button = window_button("トリガー", "トリガー管理");
  set_style_role(tasks_overlay_button, "Accent");
  actions->addWidget(settings_button);
  actions->addSpacing(8);
  actions->addWidget(tasks_button);
  actions->addSpacing(8);
  actions->addWidget(tasks_overlay_button);
  actions->addSpacing(8);
  actions->addWidget(triggers_button);
  rows->addLayout(actions);

  hotkey_line_label = new QLabel(this);
  bind_label(hotkey_line_label, m.hotkey_line_var, /*hide_when_empty=*/true);
  set_style_role(hotkey_line_label, "Status");
  hotkey_line_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rows->addWidget(hotkey_line_label);
}

}  // namespace zolva
