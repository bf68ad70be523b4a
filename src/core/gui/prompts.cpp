#include "core/gui/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/path_utf8.h"

namespace zolva {

void set_window_topmost(QWidget* win, bool on) {
  if (!win) return;
  QWidget* top = win->window();
  if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const Qt::WindowFlags flags = top->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* native = top->windowHandle()) {
    // In place: the widget's own route would hide the window and build a
    // new native one later, losing its click-through.
    native->setFlags(flags);
    top->overrideWindowFlags(flags);
    return;
  }
  top->setWindowFlags(flags);
}

void bring_to_player(QWidget* win) {
  if (!win) return;
  if (win->isMinimized()) win->showNormal();
  win->show();
  win->raise();
  win->activateWindow();
}

std::optional<std::filesystem::path> ask_open_file(QWidget* parent, const std::string& title,
                                                   const FileFilters& filters) {
  QStringList names;
  for (const auto& [name, pattern] : filters)
    names << QString::fromStdString(name) + QStringLiteral(" (") + QString::fromStdString(pattern) +
                 QLatin1Char(')');
  QFileDialog dialog(parent, QString::fromStdString(title), QString(), names.join(QStringLiteral(";;")));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QString chosen =
      run_prompt(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  if (chosen.isEmpty()) return std::nullopt;
  return path_from_utf8(chosen.toStdString());
}

bool ask_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner) {
  QMessageBox box(owner);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(question));
  QPushButton* yes = box.addButton(QStringLiteral("削除する"), QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  run_prompt(box);
  return box.clickedButton() == yes;
}

int run_prompt(QDialog& dialog) {
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QTimer::singleShot(0, &dialog, [&dialog] { bring_to_player(&dialog); });
  return dialog.exec();
}

}  // namespace zolva
