// The toolkit's own file-open dialog as the program sets it up: where it
// opens, the kind and date of each file in Japanese, and columns that follow
// the dialog's width.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

#include "core/gui/prompts.h"
#include "core/path_utf8.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

// The row of the list showing `name`, once the dialog has listed its folder
// (it lists in the background); -1 if it never shows.
int row_of(const QTreeView* list, const QString& name) {
  const QDeadlineTimer deadline(60'000);
  while (!deadline.hasExpired()) {
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
      if (m->index(r, 0, list->rootIndex()).data().toString() == name) return r;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return -1;
}

TEST(OpenFileDialogTest, OpensInTheFolderGivenListingKindsAndDatesInJapaneseInColumnsThatFit) {
  test::TempDir dir;
  dir.write("ZolvaChatLog_2026_03_01.html", std::string(18'000, 'x'));
  std::filesystem::create_directories(dir.path() / "過去ログ");
  const std::unique_ptr<QFileDialog> dialog = make_open_file_dialog(
      nullptr, "ログを選択", {{"HTML", "*.html"}, {"すべてのファイル", "*"}}, dir.path());
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
            QDir(QString::fromStdString(path_to_utf8(dir.path()))).canonicalPath());
  auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  // Windows gives its own dialog, which lists in the system's language itself.
  if (!list && !dialog->testOption(QFileDialog::DontUseNativeDialog))
    GTEST_SKIP() << "the platform's own file dialog";
  ASSERT_NE(list, nullptr);
  dialog->resize(700, 420);
  dialog->show();

  const int file = row_of(list, QStringLiteral("ZolvaChatLog_2026_03_01.html"));
  const int folder = row_of(list, QStringLiteral("過去ログ"));
  ASSERT_GE(file, 0);
  ASSERT_GE(folder, 0);
  const QAbstractItemModel* m = list->model();
  const auto cell = [&](int row, int column) {
    return m->index(row, column, list->rootIndex()).data().toString();
  };
  EXPECT_EQ(cell(file, 2), QStringLiteral("HTML ファイル"));
  EXPECT_EQ(cell(folder, 2), QStringLiteral("フォルダー"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                  .match(cell(file, 3))
                  .hasMatch())
      << cell(file, 3).toStdString();
  EXPECT_EQ(file_kind_text(false, QString()), QStringLiteral("ファイル"));
  EXPECT_EQ(file_kind_text(false, QStringLiteral("txt")), QStringLiteral("TXT ファイル"));

  // The size, kind and date show whole; the name takes the rest of the width
  // and grows with the dialog.
  QCoreApplication::processEvents();
  const QHeaderView* header = list->header();
  for (int c = 1; c <= 3; ++c)
    for (int row : {file, folder})
      EXPECT_GT(list->columnWidth(c), list->fontMetrics().horizontalAdvance(cell(row, c))) << c;
  const auto used = [&] {
    int sum = 0;
    for (int c = 0; c < header->count(); ++c)
      if (!header->isSectionHidden(c)) sum += header->sectionSize(c);
    return sum;
  };
  EXPECT_EQ(used(), list->viewport()->width());
  const int name_width = list->columnWidth(0);
  dialog->resize(1000, 420);
  QCoreApplication::processEvents();
  EXPECT_GT(list->columnWidth(0), name_width);
  EXPECT_EQ(used(), list->viewport()->width());
}

}  // namespace
}  // namespace zolva
