// The chat notebook: one tab for every line and one per message colour,
// with remembered order, selection and labels.
#include <QInputDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "core/unicode.h"
#include "desktop/gui/window_visuals.h"

namespace zolva {

namespace {

// A tab's text treats "&" as a shortcut mark; labels are shown as written.
QString tab_caption(const std::string& label) {
  return QString::fromStdString(label).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void App::_add_tab(const std::string& key) {
  auto* frame = new QWidget;
  tab_frames[key] = frame;
  notebook->addTab(frame, tab_caption(tab_labels.label_for(key)));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* pane = new TabText(frame, &_pane_batch);
  pane->set_alerts(&_alert_matcher);
  layout->addWidget(pane);
  tabs[key] = pane;
  if (key != ALL_TAB_KEY) pane->set_tag_color(key);
  _apply_preferred_tab_order();
}

void App::_ensure_color_tab(const std::string& color) {
  if (tabs.find(color) != tabs.end()) return;
  _add_tab(color);
  _apply_preferred_tab_order();
}

std::optional<std::string> App::_tab_key_from_tab_id(int tab_id) const {
  if (!notebook || tab_id < 0 || tab_id >= notebook->count()) return std::nullopt;
  const QWidget* frame = notebook->widget(tab_id);
  for (const auto& [key, f] : tab_frames) {
    if (f == frame) return key;
  }
  return std::nullopt;
}

int App::_tab_index_of_key(const std::string& key) const {
  const auto it = tab_frames.find(key);
  return it == tab_frames.end() ? -1 : notebook->indexOf(it->second);
}

std::vector<std::string> App::_current_tab_order_keys() const {
  std::vector<std::string> keys;
  for (int i = 0; i < notebook->count(); ++i) {
    if (auto key = _tab_key_from_tab_id(i)) keys.push_back(*key);
  }
  return keys;
}

std::string App::_current_selected_tab_key() const {
  if (!notebook) return std::string(ALL_TAB_KEY);
  return _tab_key_from_tab_id(notebook->currentIndex()).value_or(std::string(ALL_TAB_KEY));
}

void App::_apply_preferred_tab_order() {
  if (_preferred_tab_order.empty()) return;
  const std::vector<std::string> target = arrange_tabs(_current_tab_order_keys(), _preferred_tab_order);
  QTabBar* bar = notebook->tabBar();
  for (int pos = 0; pos < static_cast<int>(target.size()); ++pos) {
    const int from = _tab_index_of_key(target[static_cast<std::size_t>(pos)]);
    if (from >= 0 && from != pos) bar->moveTab(from, pos);
  }
  const int selected = _tab_index_of_key(_preferred_selected_tab);
  if (selected >= 0) notebook->setCurrentIndex(selected);
}

void App::_on_tab_press(int tab_index) {
  _drag_tab_index = tab_index >= 0 ? std::optional<int>(tab_index) : std::nullopt;
}

void App::_on_tab_drag(int tab_index) {
  if (!_drag_tab_index || tab_index < 0 || tab_index == *_drag_tab_index) return;
  if (*_drag_tab_index < 0 || *_drag_tab_index >= notebook->count()) return;
  notebook->tabBar()->moveTab(*_drag_tab_index, tab_index);
  _drag_tab_index = tab_index;
  _preferred_tab_order = _current_tab_order_keys();
  _persist_config(Json{{std::string(cfgkey::TAB_ORDER), _preferred_tab_order}});
}

void App::_on_tab_release() {
  _drag_tab_index.reset();
  _preferred_tab_order = _current_tab_order_keys();
  _persist_config(Json{{std::string(cfgkey::TAB_ORDER), _preferred_tab_order},
                       {std::string(cfgkey::SELECTED_TAB), _current_selected_tab_key()}});
}

void App::_on_tab_changed(int tab_index) {
  // Moving tabs renumbers them and the notebook reports that as a change;
  // only another tab being selected counts.
  QWidget* frame = notebook->widget(tab_index);
  if (frame == _selected_frame) return;
  _selected_frame = frame;
  const auto key = _tab_key_from_tab_id(tab_index);
  if (!key) return;
  _preferred_selected_tab = *key;
  _persist_config(Json{{std::string(cfgkey::SELECTED_TAB), *key}});
}

std::optional<std::string> App::_ask_text(const std::string& title, const std::string& prompt,
                                          const std::string& initial) {
  if (text_prompt) return text_prompt(title, prompt, initial);
  QInputDialog dialog(root);
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(QString::fromStdString(initial));
  if (run_prompt(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

void App::_set_tab_text(int index, const std::string& label) {
  notebook->setTabText(index, tab_caption(label));
}

void App::_on_tab_double_click(int tab_index) {
  const auto key = _tab_key_from_tab_id(tab_index);
  if (!key) return;
  const auto answer = _ask_text("タブ名変更", "新しいタブ名を入力", tab_labels.label_for(*key));
  if (!answer) return;
  const std::string name(trim(*answer));
  if (name.empty()) {
    status_var.set("タブ名は空にできません");
    return;
  }
  tab_labels.set(*key, name);
  const int index = _tab_index_of_key(*key);
  if (index >= 0) _set_tab_text(index, name);
  _persist_config(Json{{std::string(cfgkey::TAB_LABELS), tab_labels.to_json()}});
  status_var.set("タブ名を変更しました");
}

}  // namespace zolva
