// What the player sees of the program's own windows: prompts that open
// above the always-on-top windows with the focus, status lines that show the
// whole outcome where the player acted, a failed hotkey registration that
// stays in sight, and Qt's own dialog texts in Japanese.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "app/gui/app_fixture.h"
#include "app/gui/qt_translation.h"
#include "app/gui/settings_dialog.h"
#include "app/gui/top_area.h"
#include "contest/gui/abandon_window.h"
#include "core/gui/status_label.h"
#include "core/os.h"
#include "desktop/hotkey.h"
#include "support/app_probe.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/tasks_overlay_window.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// How the next modal prompt came up; it is then cancelled.
struct Prompt {
  bool seen = false;
  bool on_top = false;
  bool active = false;
  // The system's own file dialog (Windows): it speaks the system's language,
  // and Qt makes no widgets of its own for it.
  bool native = false;
  QStringList buttons;
};

Prompt cancel_next_prompt(const std::function<void()>& open) {
  Prompt p;
  // Looked at once it has the focus, or after 5 s: a heavy dialog (the file
  // pickers) can take a while to come up on a slow build.
  auto* poll = new QTimer(qApp);
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, qApp, [&p, poll, waited] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if ((!dialog || !dialog->isActiveWindow()) && (*waited += 50) < 5000) return;
    poll->stop();
    poll->deleteLater();
    if (!dialog) {
      if (modal) modal->close();
      return;
    }
    p.seen = true;
    p.on_top = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    p.active = dialog->isActiveWindow();
    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible()) p.buttons << b->text();
    p.native = qobject_cast<QFileDialog*>(dialog) && dialog->findChildren<QWidget*>().isEmpty();
    dialog->reject();
  });
  poll->start(50);
  open();
  return p;
}

// Qt's Japanese translation: Qt's own copy, or, where Qt's folders are not
// installed (the tests of a packed program run in its folder), the one packed
// beside the test program. Empty when neither is there.
fs::path qt_translation_source() {
  const fs::path qt_file =
      fs::path(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdU16String()) / QT_TRANSLATION_FILE;
  const fs::path packed =
      os::executable_path().parent_path() / "resources" / "translations" / QT_TRANSLATION_FILE;
  std::error_code ec;
  for (const fs::path& p : {qt_file, packed})
    if (fs::is_regular_file(p, ec)) return p;
  return {};
}

class PlayerWindowsTest : public AppFixture {
 protected:
  ~PlayerWindowsTest() override {
    if (translator_) {
      QCoreApplication::removeTranslator(translator_);
      delete translator_;
    }
  }
  QTranslator* translator_ = nullptr;
};

TEST_F(PlayerWindowsTest, PromptsOpenAboveTheTopmostWindowsWithTheFocusAndInJapanese) {
  const fs::path source = qt_translation_source();
  ASSERT_FALSE(source.empty()) << "Qt's Japanese translation (qtbase_ja.qm) is not installed";
  const fs::path shipped = prog_.path() / "resources" / "translations" / QT_TRANSLATION_FILE;
  fs::create_directories(shipped.parent_path());
  fs::copy_file(source, shipped);
  translator_ = install_qt_translation();
  ASSERT_NE(translator_, nullptr);
  App& a = start();
  a.topmost_var.set(true);
  a._apply_topmost();
  root->show();
  a.text_prompt = nullptr;
  a.folder_picker = nullptr;
  a.file_picker = nullptr;
  a.task_panel.task_color_chooser = nullptr;
  probe(a)._open_tasks_window();
  probe(a)._open_abandon_window();
  probe(a)._open_settings();
  ASSERT_TRUE(a.settings_win);
  EXPECT_TRUE(a.settings_win->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"rename prompt", [&] { probe(a)._on_tab_double_click(0); }},
      {"colour chooser", [&] { probe(a)._choose_task_color(); }},
      {"folder picker", [&] { a._browse_log_dir(); }},
      {"file picker", [&] { probe(a)._analyze_abandon_log_file(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Prompt p = cancel_next_prompt(c.open);
    ASSERT_TRUE(p.seen);
    EXPECT_TRUE(p.on_top);
    EXPECT_TRUE(p.active);
    if (!p.native) {
      EXPECT_TRUE(p.buttons.contains(QStringLiteral("キャンセル"))) << p.buttons.join(u',').toStdString();
    }
  }

  // Always-on-top switched off: the dialog goes back to the normal layer.
  a.topmost_var.set(false);
  a._apply_topmost();
  EXPECT_FALSE(a.settings_win->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const Prompt p = cancel_next_prompt([&] { probe(a)._on_tab_double_click(0); });
  ASSERT_TRUE(p.seen);
  EXPECT_FALSE(p.on_top);
}

// A copy in the resource folder's "translations" wins over Qt's own, so a
// packaged program finds the one it ships.
TEST_F(PlayerWindowsTest, QtTranslationIsTakenFromTheResourceFolderFirst) {
  const fs::path qt_file = qt_translation_source();
  if (qt_file.empty()) GTEST_SKIP() << "no " << QT_TRANSLATION_FILE;
  const fs::path shipped = prog_.path() / "resources" / "translations" / QT_TRANSLATION_FILE;
  fs::create_directories(shipped.parent_path());
  fs::copy_file(qt_file, shipped);
  translator_ = install_qt_translation();
  ASSERT_NE(translator_, nullptr);
  EXPECT_EQ(fs::path(translator_->filePath().toStdString()), shipped);
}

TEST_F(PlayerWindowsTest, StatusLinesShowTheWholeOutcomeWhereThePlayerActed) {
  App& a = start();
  root->resize(900, 500);
  root->show();
  const std::string long_text = "争奪戦パターン定義の読込に失敗しました: " + std::string(300, 'x');
  a.status_var.set(long_text);
  QCoreApplication::processEvents();
  const StatusLabel* main_line = a.top_area->status_label;
  const QString shown = main_line->text();
  // Cut at its end, never at its start; the whole text on hover.
  EXPECT_TRUE(shown.startsWith(QStringLiteral("争奪戦パターン定義"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_EQ(main_line->full_text().toStdString(), long_text);
  EXPECT_TRUE(main_line->toolTip().contains(QStringLiteral("争奪戦パターン定義")));
  EXPECT_LE(root->width(), 900);

  // Each window's line shows what was done in it; the main window's shows all.
  probe(a)._open_tasks_window();
  auto* tasks = probe(a)._task_manager();
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(tasks->status_label->full_text(), QString());
  tasks->title_edit->setText(QStringLiteral("日課"));
  tasks->keyword_edit->setText(QStringLiteral("討伐"));
  tasks->target_edit->setText(QStringLiteral("3"));
  tasks->add_button->click();
  const std::string added = a.status_var.get();
  EXPECT_NE(added, long_text);
  EXPECT_EQ(tasks->status_label->full_text().toStdString(), added);

  probe(a)._open_abandon_window();
  auto* abandon = dynamic_cast<AbandonWindow*>(a.abandon_panel.abandon_win.data());
  ASSERT_NE(abandon, nullptr);
  EXPECT_EQ(abandon->action_status_label->full_text(), QString());
  abandon->reload_button->click();
  const std::string reloaded = a.status_var.get();
  EXPECT_NE(reloaded, added);
  EXPECT_EQ(abandon->action_status_label->full_text().toStdString(), reloaded);
  EXPECT_EQ(tasks->status_label->full_text().toStdString(), added);

  // A switch in one window, whoever tells its outcome.
  abandon->overlay_check->click();
  EXPECT_EQ(a.status_var.get(), "オーバーレイ: ON");
  EXPECT_EQ(abandon->action_status_label->full_text().toStdString(), "オーバーレイ: ON");
  EXPECT_EQ(tasks->status_label->full_text().toStdString(), added);
  tasks->overlay_check->click();
  EXPECT_EQ(tasks->status_label->full_text().toStdString(), "オーバーレイ: OFF");
  EXPECT_EQ(abandon->action_status_label->full_text().toStdString(), "オーバーレイ: ON");

  // What no window did shows on the main line only.
  probe(a)._apply_chat_collapsed(false);
  EXPECT_EQ(main_line->full_text().toStdString(), "チャット表示: 通常");
  EXPECT_EQ(tasks->status_label->full_text().toStdString(), "オーバーレイ: OFF");
  EXPECT_EQ(abandon->action_status_label->full_text().toStdString(), "オーバーレイ: ON");

  // The settings dialog opens with an empty line and shows its own save.
  probe(a)._open_settings();
  auto* dlg = qobject_cast<SettingsDialog*>(a.settings_win.data());
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->status_label->full_text(), QString());
  dlg->log_dir_edit->clear();
  dlg->save_button->click();
  EXPECT_EQ(dlg->status_label->full_text().toStdString(), "フォルダを入力してください");
  EXPECT_EQ(main_line->full_text().toStdString(), "フォルダを入力してください");
  EXPECT_EQ(abandon->action_status_label->full_text().toStdString(), "オーバーレイ: ON");
}

TEST_F(PlayerWindowsTest, FailedHotkeyRegistrationStaysInSightUntilFixed) {
  desktop->failing_hotkey_ids = {HOTKEY_ID_METER};
  App& a = start();
  root->show();
  // Start-up's later messages replace the status line, not the warning.
  EXPECT_EQ(a.status_var.get(), "チャット表示: 通常");
  const QLabel* warning = a.top_area->hotkey_warning_label;
  EXPECT_TRUE(warning->isVisibleTo(root));
  EXPECT_EQ(warning->text().toStdString(), "ホットキー登録に失敗: 計測開始/停止 Ctrl+Alt+S");
  EXPECT_EQ(probe(a)._tray_tooltip(), "ZolvaLogViewer\nホットキー登録に失敗: 計測開始/停止 Ctrl+Alt+S");

  desktop->failing_hotkey_ids.clear();
  probe(a)._unregister_global_hotkeys();
  probe(a)._register_global_hotkeys();
  EXPECT_FALSE(warning->isVisibleTo(root));
  EXPECT_EQ(probe(a)._tray_tooltip(), "ZolvaLogViewer");
}

// The drop-down arrow of the task manager's type field is a triangle (it was
// a yellow bar), and no light line runs beside the tabs of the task manager
// and the tasks overlay.
TEST_F(PlayerWindowsTest, DropDownArrowAndTabRowsLookFinished) {
  App& a = start();
  probe(a)._open_tasks_window();
  probe(a)._open_tasks_overlay_window();
  QCoreApplication::processEvents();
  const QImage combo = probe(a)._task_manager()->type_combo->grab().toImage();
  std::vector<int> yellow_per_row;
  for (int y = 0; y < combo.height(); ++y) {
    int n = 0;
    for (int x = combo.width() - 18; x < combo.width(); ++x) {
      const QColor c = combo.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 170 && c.blue() < 170) ++n;
    }
    if (n) yellow_per_row.push_back(n);
  }
  ASSERT_GE(yellow_per_row.size(), 3u);
  EXPECT_GE(yellow_per_row.front(), 2 * yellow_per_row.back());  // wide at the top, a point below

  for (QTabWidget* tabs : {probe(a)._task_manager()->notebook, probe(a)._tasks_overlay()->notebook}) {
    const QTabBar* bar = tabs->tabBar();
    const QImage img = tabs->grab().toImage();
    const int x = bar->x() + bar->tabRect(bar->count() - 1).right() + 20;
    ASSERT_LT(x, img.width());
    for (int y = bar->y(); y < bar->y() + bar->height(); ++y)
      EXPECT_LT(qGray(img.pixel(x, y)), 128) << "a light pixel beside the tabs at y " << y;
  }
}

}  // namespace
}  // namespace zolva::test
