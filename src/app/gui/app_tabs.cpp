// The chat notebook: the application forwards to its chat tabs
// (app/gui/chat_tabs.h), which own the notebook, its panes and the order,
// selection and labels the player chose.
#include <QInputDialog>

#include "app/gui/app.h"
#include "core/gui/prompts.h"

namespace zolva {

ChatTabsHost App::_chat_tabs_host() {
  return ChatTabsHost{
      .status_var = status_var,
      .persist = [this](const Json& extra) { return _persist_config(extra); },
      .ask_text = [this](const std::string& title, const std::string& prompt,
                         const std::string& initial) { return _ask_text(title, prompt, initial); },
      .alerts = &_alert_matcher,
  };
}

void App::_ensure_color_tab(const std::string& color) { chat_tabs.ensure_color_tab(color); }

std::vector<std::string> App::_current_tab_order_keys() const { return chat_tabs.current_tab_order_keys(); }

std::string App::_current_selected_tab_key() const { return chat_tabs.current_selected_tab_key(); }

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

}  // namespace zolva
