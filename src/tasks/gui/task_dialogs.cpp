/*
 * Turns the outcome of a colour dialog into a hex string or nothing, and passes the delete
 * question on to the shared prompt.
 */
#include "tasks/gui/task_dialogs.h"

#include <QColorDialog>

#include "core/gui/prompts.h"

namespace zolva {

std::optional<std::string> ask_task_color(const std::string& initial, const std::string& title,
                                          QWidget* owner) {
  QColorDialog dialog(QColor(QString::fromStdString(initial)), owner);
  dialog.setWindowTitle(QString::fromStdString(title));
  if (run_prompt(dialog) != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return std::nullopt;
  // HexRgb leaves out the alpha channel, so the text is "#" and six digits, such as #ffcc00.
  return chosen.name(QColor::HexRgb).toStdString();
}

bool ask_task_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner) {
  // Titles are the player's own text: asked as plain text.
  return ask_delete_confirmation(title, question, owner);
}

}  // namespace zolva
