/*
 * Ties widgets to observable values. Each bind function first copies the current value into its
 * widget, then subscribes to later changes, and a keeper object parented to the widget holds that
 * subscription. The check box also writes back, so a click reaches the value and its other
 * subscribers.
 */
#include "app/gui/bindings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QSignalBlocker>
#include <utility>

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
  // Not leaked: the owner deletes its child objects, and the subscription goes with the keeper.
  new SubscriptionKeeper<Sub>(owner, std::move(sub));
}

}  // namespace

void bind_label(QLabel* label, BoundValue<std::string>& value) {
  // Plain text keeps a value containing markup from being rendered as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromStdString(value.get()));
  keep_with(label, value.subscribe(
                       [label](const std::string& text) { label->setText(QString::fromStdString(text)); }));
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
    // setChecked emits toggled(), which is muted here so that a change of the value is not taken
    // for new input.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }));
  // clicked() comes from the user only, never from setChecked.
  QObject::connect(box, &QCheckBox::clicked, box,
                   [ref = value.ref(), action = std::move(on_user_toggle)](bool on) {
                     // The value is set before the action runs, so the action reads the new state.
                     ref.set(on);
                     if (action) action();
                   });
}

}  // namespace zolva
