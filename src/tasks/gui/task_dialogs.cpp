#include "tasks/gui/task_dialogs.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>

#include "desktop/gui/window_visuals.h"

namespace zolva {

std::optional<std::string> ask_task_color(const std::string& initial, const std::string& title, QWidget* owner) {
  QColorDialog dialog(QColor(QString::fromStdString(initial)), owner);
  dialog.setWindowTitle(QString::fromStdString(title));
  if (run_prompt(dialog) != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return std::nullopt;
  return chosen.name(QColor::HexRgb).toStdString();
}

bool ask_task_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner) {
  QMessageBox box(owner);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QString::fromStdString(title));
  // Titles are the player's own text: never markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(question));
  QPushButton* yes = box.addButton(QStringLiteral("削除する"), QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  run_prompt(box);
  return box.clickedButton() == yes;
}

}  // namespace zolva
