/*
 * Connects widgets to bound values. Each binding first copies the current value into the widget,
 * then subscribes to later changes and hands the subscription to a child object of the widget, so
 * the two end together. Check boxes also work the other way: a user's click stores the new state
 * and then runs an action. The overlay helpers build on this to make the pair of switches.
 */
#include "core/gui/bindings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QSignalBlocker>
#include <utility>

#include "core/gui/status_label.h"
#include "core/gui/status_lines.h"
#include "core/gui/theme.h"

namespace zolva {

namespace {

// Keeps a subscription for as long as the widget it is parented to.
template <class Sub>
class SubscriptionKeeper : public QObject {
 public:
  SubscriptionKeeper(QObject* owner, Sub sub) : QObject(owner), sub_(std::move(sub)) {}

 private:
  Sub sub_;
};

template <class Sub>
void keep_with(QObject* owner, Sub sub) {
  // Not a leak: Qt deletes the keeper with its parent, and that destroys the subscription.
  new SubscriptionKeeper<Sub>(owner, std::move(sub));
}

}  // namespace

void bind_label(QLabel* label, BoundValue<std::string>& value, bool hide_when_empty) {
  label->setTextFormat(Qt::PlainText);
  auto show = [label, hide_when_empty](const std::string& text) {
    label->setText(QString::fromStdString(text));
    if (hide_when_empty) label->setVisible(!text.empty());
  };
  // A subscription covers later changes, so the present text is shown by hand first; the same
  // function serves both.
  show(value.get());
  keep_with(label, value.subscribe(show));
}

void bind_status_label(StatusLabel* label, BoundValue<std::string>& value) {
  set_style_role(label, "Status");
  label->set_full_text(QString::fromStdString(value.get()));
  keep_with(label, value.subscribe([label](const std::string& text) {
    label->set_full_text(QString::fromStdString(text));
  }));
}

void bind_button_text(QAbstractButton* button, BoundValue<std::string>& value) {
  button->setText(QString::fromStdString(value.get()));
  keep_with(button, value.subscribe([button](const std::string& text) {
    button->setText(QString::fromStdString(text));
  }));
}

void bind_check_box(QCheckBox* box, BoundValue<bool>& value, std::function<void()> on_user_toggle) {
  box->setChecked(value.get());
  keep_with(box, value.subscribe([box](const bool& on) {
    // Blocks the box's signals while the program sets it, so listeners to its state changes do not
    // take this for user input.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }));
  // clicked() comes from the user only, never from setChecked.
  QObject::connect(box, &QCheckBox::clicked, box,
                   [ref = value.ref(), action = std::move(on_user_toggle)](bool on) {
                     // The value is set before the action runs, so the action can read the new
                     // state from it. The action may be empty.
                     ref.set(on);
                     if (action) action();
                   });
}

namespace {

OverlayChecks overlay_checks(QWidget* parent, const OverlaySwitches& s, const char* topmost_label,
                             const char* overlay_label, BoundValue<std::string>* outcome_line) {
  // An action is wrapped to tell its outcome in the window's line only when both that line and
  // status_lines are given; otherwise it is used as it is. The lambda captures by reference and
  // must not outlive this call.
  auto here = [&](const std::function<void()>& action) {
    return outcome_line && s.status_lines ? s.status_lines->in_window(*outcome_line, action) : action;
  };
  // The parent widget owns both boxes; the returned struct holds plain pointers to them.
  OverlayChecks checks{new QCheckBox(QString::fromUtf8(topmost_label), parent),
                       new QCheckBox(QString::fromUtf8(overlay_label), parent)};
  bind_check_box(checks.topmost, s.topmost_var, here(s.apply_topmost));
  bind_check_box(checks.overlay, s.overlay_var, here(s.toggle_overlay));
  return checks;
}

}  // namespace

OverlayChecks make_overlay_checks(QWidget* parent, const OverlaySwitches& switches,
                                  BoundValue<std::string>* outcome_line) {
  return overlay_checks(parent, switches, "常に手前", "オーバーレイ(透過クリック)", outcome_line);
}

OverlayChecks make_main_overlay_checks(QWidget* parent, const OverlaySwitches& switches) {
  // Without an outcome line the actions are bound unwrapped.
  return overlay_checks(parent, switches, "常に手前に表示", "オーバーレイ", nullptr);
}

}  // namespace zolva
