/*
 * Builds and runs modal prompts and controls the stacking and focus of windows. ask_open_file gets
 * its dialog from make_open_file_dialog; it and ask_delete_confirmation both go through
 * run_prompt, which takes over the owner's stay-on-top flag, queues bring_to_player and blocks in
 * exec() until the player answers.
 */
#include "core/gui/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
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
    // Brings the widget's own record of its flags in step with the native window without acting on
    // it; the early return above reads that record on the next call.
    top->overrideWindowFlags(flags);
    return;
  }
  // With no native window yet there is nothing to preserve, and the flags take effect when one is
  // created.
  top->setWindowFlags(flags);
}

void bring_to_player(QWidget* win) {
  if (!win) return;
  // show() leaves a minimized window minimized, so it is restored first.
  if (win->isMinimized()) win->showNormal();
  win->show();
  win->raise();
  win->activateWindow();
}

namespace {

// The kind and date columns of the toolkit's file list, in Japanese whatever
// the system's language: the toolkit takes them from the platform's locale
// and type names, which a player's system may give in English.
class JapaneseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Replaces display text in two columns only; other roles and columns pass through, as does
  // everything while the source is not a QFileSystemModel.
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != kKind && index.column() != kDate))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDate)
      return files->lastModified(source).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    const QFileInfo info = files->fileInfo(source);
    // A drive root is a directory too, so it is told apart before file_kind_text would call it a
    // folder.
    if (info.isRoot()) return QStringLiteral("ドライブ");
    return file_kind_text(info.isDir(), info.suffix());
  }

 private:
  // Column positions of QFileSystemModel: 0 name, 1 size, 2 kind, 3 date.
  static constexpr int kKind = 2;
  static constexpr int kDate = 3;
};

}  // namespace

QString file_kind_text(bool is_dir, const QString& suffix) {
  if (is_dir) return QStringLiteral("フォルダー");
  if (suffix.isEmpty()) return QStringLiteral("ファイル");
  // QFileInfo::suffix() gives what follows the last dot, so "a.tar.gz" is listed as "GZ ファイル".
  return suffix.toUpper() + QStringLiteral(" ファイル");
}

std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent, const std::string& title,
                                                   const FileFilters& filters,
                                                   const std::filesystem::path& start) {
  QStringList names;
  // The pair ("Images", "*.png *.jpg") becomes "Images (*.png *.jpg)"; ";;" is the separator
  // QFileDialog expects between filters.
  for (const auto& [name, pattern] : filters)
    names << QString::fromStdString(name) + QStringLiteral(" (") + QString::fromStdString(pattern) +
                 QLatin1Char(')');
  const QString folder = start.empty() ? QString() : QString::fromStdString(path_to_utf8(start));
  auto dialog = std::make_unique<QFileDialog>(parent, QString::fromStdString(title), folder,
                                              names.join(QStringLiteral(";;")));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Only the toolkit's own dialog has these widgets; a platform's dialog
  // lays out its list itself.
  auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return dialog;
  // The proxy is the dialog's child and goes with it. It changes the model behind the list, so it
  // is installed before the header's sections are configured.
  dialog->setProxyModel(new JapaneseFileColumns(dialog.get()));
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Has to follow the call without an index, which sets every section and would undo this one.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  return dialog;
}

std::optional<std::filesystem::path> ask_open_file(QWidget* parent, const std::string& title,
                                                   const FileFilters& filters,
                                                   const std::filesystem::path& start) {
  const std::unique_ptr<QFileDialog> dialog = make_open_file_dialog(parent, title, filters, start);
  // value(0) gives an empty string for an empty selection, which then counts as cancelled.
  const QString chosen =
      run_prompt(*dialog) == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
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
  // With custom buttons the result of exec() does not name the choice, so the clicked button is
  // compared instead.
  run_prompt(box);
  return box.clickedButton() == yes;
}

int run_prompt(QDialog& dialog) {
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  // Set before exec() shows the dialog, because changing the flags of a visible window hides it.
  if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // exec() blocks, so the call is queued to run inside its event loop; with the dialog as context
  // it is dropped if the dialog goes first.
  QTimer::singleShot(0, &dialog, [&dialog] { bring_to_player(&dialog); });
  return dialog.exec();
}

}  // namespace zolva
