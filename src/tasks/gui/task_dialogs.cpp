#include "tasks/gui/task_dialogs.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zolva {

std::optional<std::string> ask_task_color(const std::string& initial, const std::string& title, QWidget* owner) {
  const QColor chosen =
      QColorDialog::getColor(QColor(QString::fromStdString(initial)), owner, QString::fromStdString(title));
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
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace zolva
