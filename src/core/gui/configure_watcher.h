#pragma once
// Calls back on every move or resize of a window or of any widget inside it,
// widgets added later included: the trigger of the debounced state saves.
#include <QObject>
#include <functional>

namespace zolva {

class ConfigureWatcher : public QObject {
 public:
  ConfigureWatcher(QWidget* window, std::function<void()> on_configure, QObject* owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch_tree(QObject* object);

  std::function<void()> on_configure_;
};

}  // namespace zolva
