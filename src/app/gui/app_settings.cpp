// The settings dialog and its folder picker.
#include <QFileDialog>
#include <QLineEdit>

#include "app/gui/app.h"
#include "core/unicode.h"

namespace zolva {

void App::_open_settings() {}

void App::_apply_settings() {}

void App::_close_settings() {}

void App::_browse_zolva_dir() {}

void App::_browse_log_dir() {
  auto* field = qobject_cast<QLineEdit*>(settings_log_dir_entry.data());
  if (!field) return;
  std::string start(trim(field->text().toStdString()));
  if (start.empty()) start = QDir::currentPath().toStdString();
  const std::string title = "ログフォルダを選択";
  std::optional<std::string> chosen;
  if (folder_picker) {
    chosen = folder_picker(title, start);
  } else {
    QWidget* owner = settings_win ? settings_win.data() : root.data();
    const QString dir = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                          QString::fromStdString(start));
    if (!dir.isEmpty()) chosen = dir.toStdString();
  }
  if (chosen && !chosen->empty()) field->setText(QString::fromStdString(*chosen));
}

}  // namespace zolva
