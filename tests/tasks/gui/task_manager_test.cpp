// The task manager through the application object: layout, the editor's
// operations and their status texts, dragging rows, and the lists following
// counts, characters and periods.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <filesystem>
#include <functional>

#include "support/app_probe.h"
#include "tasks/gui/task_windows_fixture.h"
#include "tasks/task_colors.h"
#include "tasks/task_progress_file.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

using Ids = std::vector<std::string>;

// Adds a standard list of four rules, a way to fill in the editor and a lookup of counts by rule
// id. Tests either press the window's buttons or call the application's handlers through the
// probe.
class TaskManagerTest : public TaskWindowsFixture {
 public:
  // R1 in progress, R2 complete, R3 and R4 in progress (for Alice, today).
  void start_four() {
    // Each rule has a one-character keyword of its own, so a message can raise chosen rules. "二"
    // counts for r2 alone, and its target of 1 makes it complete at once.
    start_with(Json::array({task_rule("r1", "一", 3), task_rule("r2", "二", 1), task_rule("r3", "三", 3),
                            task_rule("r4", "四", 3)}));
    probe(*app)._apply_task_rules_from_message("二");
    manager();
    // Cleared so that a test sees only the status texts that its own steps cause.
    app->status_var.set("");
  }
  void fill(const std::string& title, const std::string& keyword, const std::string& type,
            const std::string& count) {
    TaskManagerWindow& m = manager();
    m.title_edit->setText(QString::fromStdString(title));
    m.keyword_edit->setText(QString::fromStdString(keyword));
    m.type_combo->setCurrentText(QString::fromStdString(type));
    m.target_edit->setText(QString::fromStdString(count));
  }
  long long count_of(const std::string& id) {
    for (const auto& r : probe(*app)._task_progress_rows())
      if (r.id == id) return r.count;
    // -1 tells a missing rule from one that stands at 0.
    return -1;
  }
};

// Besides the fixed texts and sizes, this checks how rows are split: r2 has reached its target and
// is listed under the completed tab, while the others keep their rule order in the first tab.
TEST_F(TaskManagerTest, OpensWithTheLayoutAndRowsInTheirRulesColours) {
  start_four();
  TaskManagerWindow& m = manager();
  EXPECT_EQ(m.windowTitle().toStdString(), "課題管理画面");
  EXPECT_EQ(m.size(), QSize(940, 520));
  EXPECT_EQ(m.char_label->text().toStdString(), "対象キャラ: Alice");
  EXPECT_EQ(m.overlay_check->text().toStdString(), "オーバーレイ(透過クリック)");
  EXPECT_EQ(m.topmost_check->text().toStdString(), "常に手前");
  EXPECT_EQ(m.notebook->tabText(0).toStdString(), "進行中");
  EXPECT_EQ(m.notebook->tabText(1).toStdString(), "完了");
  EXPECT_EQ(m.notebook->currentIndex(), 0);
  EXPECT_EQ(m.tasks_tree, m.tree_in_progress);

  const struct {
    const char* heading;
    int width;
  } columns[] = {{"課題タイトル", 220}, {"種別", 70}, {"ログキーワード", 360}, {"進捗", 90}, {"状態", 90}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m.tree_in_progress->headerItem()->text(i).toStdString(), columns[i].heading);
    // The title takes what the others leave.
    if (i == 0) {
      EXPECT_GE(m.tree_in_progress->columnWidth(i), columns[i].width);
    } else {
      EXPECT_EQ(m.tree_in_progress->columnWidth(i), columns[i].width);
    }
  }
  EXPECT_EQ(m.tree_in_progress->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(m.tree_in_progress->rootIsDecorated());

  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r1", "T r3", "T r4"}));
  EXPECT_EQ(shown(TaskSection::completed), (Ids{"T r2"}));
  const QTreeWidgetItem* done = m.tree_completed->topLevelItem(0);
  const char* texts[] = {"T r2", "日課", "二", "1/1", "完了"};
  // Every cell of a row carries the rule's colour, so all five columns are checked and not just
  // the title.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(done->text(i).toStdString(), texts[i]);
    EXPECT_EQ(done->background(i).color().name().toStdString(), "#aabbcc");
    EXPECT_EQ(done->foreground(i).color().name().toStdString(), "#f7f1ff");  // #aabbcc is darker than 186
  }

  EXPECT_EQ(m.type_combo->count(), 2);
  EXPECT_EQ(m.type_combo->itemText(0).toStdString(), "日課");
  EXPECT_EQ(m.type_combo->itemText(1).toStdString(), "週課");
  EXPECT_EQ(m.type_combo->currentText().toStdString(), "日課");
  EXPECT_EQ(m.target_edit->text().toStdString(), "1");
  EXPECT_EQ(m.color_preview->text().toStdString(), "Aa");
  EXPECT_EQ(m.task_color, normalize_hex_color(m.task_color, "bad"));  // a valid colour
  EXPECT_TRUE(m.task_edit_id.empty());
  const char* buttons[] = {"追加", "更新", "複製", "選択削除"};
  const QPushButton* widgets[] = {m.add_button, m.update_button, m.duplicate_button, m.delete_button};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(widgets[i]->text().toStdString(), buttons[i]);
}

// Operations that report a refusal or add a rule: the editor as the user
// left it, the button, what the status line says and which targets the
// rules end with.
TEST_F(TaskManagerTest, EditorOperationsReportInTheStatusLine) {
  // One editor operation: setup fills the form or leaves it alone, press runs the handler, and the
  // targets show whether a rule was added and with which count.
  struct Case {
    const char* name;
    std::function<void(TaskManagerTest&)> setup;
    std::function<void(App&)> press;
    std::string status;
    std::vector<long long> targets;  // of the rules afterwards
  };
  auto add = [](App& a) { probe(a)._add_task_rule(); };
  // A refusal leaves the targets at 3, 1, 3, 3, and an accepted rule is appended as a fifth. Blank
  // input includes the full-width space. A fraction or an empty count is refused, full-width "０３"
  // is read as 3, and 0 and -2 are raised to 1 instead of being refused.
  const Case cases[] = {
      {"no title",
       [](auto& t) { t.fill("  ", "kw", "日課", "2"); },
       add,
       "タイトルとキーワードは必須です",
       {3, 1, 3, 3}},
      {"no keyword",
       [](auto& t) { t.fill("X", "　", "日課", "2"); },
       add,
       "タイトルとキーワードは必須です",
       {3, 1, 3, 3}},
      {"fraction",
       [](auto& t) { t.fill("X", "kw", "日課", "3.0"); },
       add,
       "回数は1以上の数値で入力してください",
       {3, 1, 3, 3}},
      {"empty count",
       [](auto& t) { t.fill("X", "kw", "日課", " "); },
       add,
       "回数は1以上の数値で入力してください",
       {3, 1, 3, 3}},
      {"full-width digits",
       [](auto& t) { t.fill("X", "kw", "週課", "０３"); },
       add,
       "課題ルールを追加しました",
       {3, 1, 3, 3, 3}},
      {"zero",
       [](auto& t) { t.fill("X", "kw", "日課", "0"); },
       add,
       "課題ルールを追加しました",
       {3, 1, 3, 3, 1}},
      {"negative",
       [](auto& t) { t.fill("X", "kw", "日課", "-2"); },
       add,
       "課題ルールを追加しました",
       {3, 1, 3, 3, 1}},
      {"update, nothing loaded",
       [](auto& t) { t.fill("X", "kw", "日課", "2"); },
       [](App& a) { probe(a)._update_task_rule(); },
       "まず課題リストの課題を選択してください",
       {3, 1, 3, 3}},
      {"duplicate, nothing selected",
       [](auto&) {},
       [](App& a) { probe(a)._duplicate_selected_task_rule(); },
       "複製する課題を選択してください",
       {3, 1, 3, 3}},
      {"delete, nothing selected",
       [](auto&) {},
       [](App& a) { probe(a)._delete_selected_task_rule(); },
       "削除する課題を選択してください",
       {3, 1, 3, 3}},
      {"load, nothing selected",
       [](auto&) {},
       [](App& a) { probe(a)._load_selected_task_rule(); },
       "編集する課題を選択してください",
       {3, 1, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads the four rules again, and the restart at its end keeps an added rule from
    // showing up in the targets of the next case.
    start_four();
    c.setup(*this);
    c.press(*app);
    EXPECT_EQ(app->status_var.get(), c.status);
    std::vector<long long> targets;
    for (const TaskRule& r : app->task_rules()) targets.push_back(r.target_count);
    EXPECT_EQ(targets, c.targets);
    restart();
  }
}

TEST_F(TaskManagerTest, AddingSavesTheRuleShowsItAndResetsTheEditorButTheType) {
  start_four();
  TaskManagerWindow& m = manager();
  // Read before the click, so that the check of the added rule does not depend on what the reset
  // does to the editor's colour.
  const std::string colour_before = m.task_color;
  // The blanks around the title and the keyword are there to be trimmed: the rule must end up with
  // "週ボス" and "討伐".
  fill("  週ボス  ", " 討伐 ", "週課", "5");
  m.add_button->click();
  EXPECT_EQ(app->status_var.get(), "課題ルールを追加しました");
  const TaskRule& added = app->task_rules().back();
  EXPECT_EQ(added.title, "週ボス");
  EXPECT_EQ(added.keyword, "討伐");
  EXPECT_EQ(added.task_type, "weekly");
  EXPECT_EQ(added.target_count, 5);
  EXPECT_EQ(added.color, colour_before);
  EXPECT_EQ(added.id.size(), 12u);
  // The ids in the saved configuration match those in memory, so the new rule was written at once,
  // generated id included.
  EXPECT_EQ(stored_ids(), book_ids());
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r1", "T r3", "T r4", "週ボス"}));
  EXPECT_EQ(m.title_edit->text().toStdString(), "");
  EXPECT_EQ(m.keyword_edit->text().toStdString(), "");
  EXPECT_EQ(m.target_edit->text().toStdString(), "1");
  EXPECT_EQ(m.type_combo->currentText().toStdString(), "週課");
  EXPECT_TRUE(m.task_edit_id.empty());
}

TEST_F(TaskManagerTest, SelectingLoadsTheRuleAndUpdatingKeepsItsIdPlaceAndProgress) {
  start_four();
  // Gives r3 a count of 1, so that the update below has some progress to preserve.
  probe(*app)._apply_task_rules_from_message("三");
  // Selecting a row is enough to load it into the editor. The id kept in task_edit_id is what the
  // update button later uses to find the rule.
  user_select(TaskSection::in_progress, {"r3"});
  TaskManagerWindow& m = manager();
  EXPECT_EQ(app->status_var.get(), "選択課題を編集フォームに読み込みました");
  EXPECT_EQ(m.task_edit_id, "r3");
  EXPECT_EQ(m.title_edit->text().toStdString(), "T r3");
  EXPECT_EQ(m.keyword_edit->text().toStdString(), "三");
  EXPECT_EQ(m.target_edit->text().toStdString(), "3");
  EXPECT_EQ(m.task_color, "#aabbcc");

  // Changes the title and lowers the target from 3 to 2 while the count stands at 1. The rule thus
  // stays in progress after the update, and one more matching message brings it to 2 of 2.
  fill("三の課題", "三", "日課", "2");
  m.update_button->click();
  EXPECT_EQ(app->status_var.get(), "課題ルールを更新しました");
  EXPECT_EQ(book_ids(), (Ids{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(app->task_rules()[2].title, "三の課題");
  EXPECT_EQ(count_of("r3"), 1);
  EXPECT_EQ(m.task_edit_id, "r3");
  EXPECT_EQ(m.title_edit->text().toStdString(), "三の課題");
  EXPECT_EQ(stored()["task_rules"][2]["target_count"], 2);
  // The lowered target completes it.
  probe(*app)._apply_task_rules_from_message("三");
  // The completed tab follows the rule order too, so r3 comes after r2.
  EXPECT_EQ(shown(TaskSection::completed), (Ids{"T r2", "三の課題"}));
}

TEST_F(TaskManagerTest, DeletingTheLoadedRuleLeavesTheEditorFilledForAddingAgain) {
  start_four();
  // Gives r1 a count of 1, which the rule added again at the end must not inherit.
  probe(*app)._apply_task_rules_from_message("一");
  user_select(TaskSection::in_progress, {"r1"});
  // Replaces the confirmation dialog, which would otherwise wait for a user.
  app->task_panel.task_delete_confirm = [](auto&&...) { return true; };
  probe(*app)._delete_selected_task_rule();
  EXPECT_EQ(app->status_var.get(), "課題ルールを削除しました");
  TaskManagerWindow& m = manager();
  // The editor still holds the id of the deleted rule. Updating looks that id up and reports that
  // it is gone, whereas adding ignores it and creates a rule with a new id and a count of 0.
  EXPECT_EQ(m.task_edit_id, "r1");
  EXPECT_EQ(m.title_edit->text().toStdString(), "T r1");
  probe(*app)._update_task_rule();
  EXPECT_EQ(app->status_var.get(), "更新対象の課題が見つかりません");
  probe(*app)._add_task_rule();
  EXPECT_EQ(app->status_var.get(), "課題ルールを追加しました");
  EXPECT_EQ(app->task_rules().back().title, "T r1");
  EXPECT_NE(app->task_rules().back().id, "r1");
  EXPECT_EQ(probe(*app)._task_progress_rows().back().count, 0);
}

// Progress belongs to the rule id, so a copy of r2, which stands at 1 of 1, starts at 0 of 1. It
// therefore appears in the other tab, and the window has to switch to that tab for the new
// selection to be visible.
TEST_F(TaskManagerTest, ACopyOfACompleteRuleIsShownInProgressAtZeroAndSelected) {
  start_four();
  user_select(TaskSection::completed, {"r2"});
  probe(*app)._duplicate_selected_task_rule();
  EXPECT_EQ(app->status_var.get(), "課題を1件複製しました");
  const TaskRule copy = app->task_rules().back();
  EXPECT_EQ(copy.title, "T r2 コピー");
  EXPECT_EQ(copy.keyword, "二");
  EXPECT_EQ(copy.color, "#aabbcc");
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r1", "T r3", "T r4", "T r2 コピー"}));
  EXPECT_EQ(shown(TaskSection::completed), (Ids{"T r2"}));
  TaskManagerWindow& m = manager();
  EXPECT_EQ(m.notebook->currentWidget(), m.tree_in_progress);
  EXPECT_EQ(m.tree_in_progress->selected_ids(), (Ids{copy.id}));
  EXPECT_TRUE(m.tree_completed->selected_ids().empty());
  EXPECT_EQ(m.task_edit_id, copy.id);
  EXPECT_EQ(probe(*app)._task_progress_rows().back().count, 0);

  // The first copy is now the selected rule, so duplicating again copies the copy and adds the
  // suffix a second time.
  probe(*app)._duplicate_selected_task_rule();
  EXPECT_EQ(app->task_rules().back().title, "T r2 コピー コピー");
  EXPECT_EQ(stored_ids(), book_ids());
}

// A copy's title is longer by " コピー": at the window's default size the
// title column takes the free width, so the copy shows whole and no empty
// space stays to the right of the last column.
TEST_F(TaskManagerTest, TheTitleColumnTakesTheFreeWidthSoACopyShowsWhole) {
  start_with(Json::array({task_rule("r1", "一", 3)}));
  TaskManagerWindow& m = manager();
  m.show();
  QApplication::processEvents();
  ASSERT_EQ(m.size(), QSize(940, 520));
  TaskRuleList* l = m.tree_in_progress;
  const QFontMetrics fm(l->font());
  // A title too wide for the title column's starting width once copied, but
  // not for the width the window leaves it.
  QString title = QStringLiteral("北");
  while (fm.horizontalAdvance(title + QStringLiteral(" コピー")) < 240) title += QStringLiteral("北");
  TaskRule r = *app->task_panel.task_book.find_task_rule("r1");
  r.title = title.toStdString();
  // The title depends on the font of the open list, so it is put into the rule book directly and
  // the list is refreshed afterwards.
  app->task_panel.task_book.update_task_rule("r1", r);
  app->_refresh_tasks_tree();
  user_select(TaskSection::in_progress, {"r1"});
  probe(*app)._duplicate_selected_task_rule();
  // Lets pending layout work finish before the column widths are read.
  QApplication::processEvents();
  const QString copy = l->topLevelItem(1)->text(0);
  ASSERT_EQ(copy, title + QStringLiteral(" コピー"));
  EXPECT_GT(l->columnWidth(0), fm.horizontalAdvance(copy) + 16);
  int used = 0;
  for (int i = 0; i < l->columnCount(); ++i) used += l->columnWidth(i);
  // A sum equal to the viewport's width means that there is neither a gap after the last column
  // nor anything to scroll to sideways.
  EXPECT_EQ(used, l->viewport()->width());
}

TEST_F(TaskManagerTest, SeveralSelectedRowsAreDuplicatedAndDeletedTogether) {
  start_four();
  // r3 lies between the two in the tab and stays unselected, so the selection has a gap.
  user_select(TaskSection::in_progress, {"r1", "r4"});
  EXPECT_EQ(probe(*app)._selected_task_ids(), (Ids{"r1", "r4"}));
  probe(*app)._duplicate_selected_task_rule();
  EXPECT_EQ(app->status_var.get(), "課題を2件複製しました");
  ASSERT_EQ(app->task_rules().size(), 6u);
  // Copies are appended behind the existing four rules in the order of their originals, and they
  // replace the originals as the selection.
  EXPECT_EQ(app->task_rules()[4].title, "T r1 コピー");
  EXPECT_EQ(app->task_rules()[5].title, "T r4 コピー");
  EXPECT_EQ(manager().tree_in_progress->selected_ids(),
            (Ids{app->task_rules()[4].id, app->task_rules()[5].id}));

  user_select(TaskSection::in_progress, {"r1", "r3"});
  std::string asked;
  // Records the dialog's title and question and agrees, so that the wording can be checked after
  // the deletion.
  app->task_panel.task_delete_confirm = [&](const std::string& title, const std::string& question, QWidget*) {
    asked = title + "|" + question;
    return true;
  };
  probe(*app)._delete_selected_task_rule();
  EXPECT_NE(asked.find("課題ルールの削除|"), std::string::npos);
  EXPECT_NE(asked.find("・T r1\n・T r3"), std::string::npos);
  // Of the six rules r1 and r3 are gone. The four left are r2, which is complete and so missing
  // from the list below, r4 and the two copies.
  EXPECT_EQ(book_ids().size(), 4u);
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r4", "T r1 コピー", "T r4 コピー"}));
}

// Selecting in one tab lets go of the other, so a button never acts on rows
// the user cannot see.
TEST_F(TaskManagerTest, SelectingInOneTabClearsTheOther) {
  start_four();
  user_select(TaskSection::in_progress, {"r1"});
  user_select(TaskSection::completed, {"r2"});
  EXPECT_EQ(probe(*app)._selected_task_ids(), (Ids{"r2"}));
  // tasks_tree follows the list in which the user last selected something.
  EXPECT_EQ(manager().tasks_tree, manager().tree_completed);
}

TEST_F(TaskManagerTest, DeletingAsksFirstAndThenRemovesProgressFromCacheAndEveryFile) {
  start_four();
  // The message contains the keywords of r1 and r3, so Alice has progress for both and only the
  // entry of r1 may disappear.
  probe(*app)._apply_task_rules_from_message("一 三");
  // Another character counted earlier in this run; a third only on disk, in
  // the bare form.
  who = "Bob";
  probe(*app)._apply_task_rules_from_message("一");
  who = "Alice";
  // The entries stand at the top level here, without the "progress" object around them. "x"
  // belongs to no rule and is not even a period with a count, yet it must survive the deletion.
  prog_.write("task_checks/Carol.json", R"({"r1": {"period": "2026-03-01", "count": 2}, "x": 1})");

  user_select(TaskSection::in_progress, {"r1"});
  int asked = 0;
  bool answer = false;
  // The stub captures the answer by reference, so the same one first declines and later agrees.
  app->task_panel.task_delete_confirm = [&](auto&&...) {
    ++asked;
    return answer;
  };
  probe(*app)._delete_selected_task_rule();
  EXPECT_EQ(asked, 1);
  // After a refusal the rules are untouched, and the status line does not claim a deletion.
  EXPECT_EQ(book_ids(), (Ids{"r1", "r2", "r3", "r4"}));
  EXPECT_NE(app->status_var.get(), "課題ルールを削除しました");

  answer = true;
  probe(*app)._delete_selected_task_rule();
  EXPECT_EQ(app->status_var.get(), "課題ルールを削除しました");
  EXPECT_EQ(book_ids(), (Ids{"r2", "r3", "r4"}));
  EXPECT_EQ(stored_ids(), (Ids{"r2", "r3", "r4"}));
  // Both characters counted r1 in this run, so the entry has to go from the cache as well as from
  // the file. Otherwise a later save from the cache could bring it back.
  for (const char* character : {"Alice", "Bob"}) {
    EXPECT_FALSE(app->task_panel.task_book.task_progress_cache().at(character).contains("r1")) << character;
    const Json file = Json::parse(*read_file_bytes(task_progress_path(character)));
    EXPECT_FALSE(file["progress"].contains("r1")) << character;
  }
  EXPECT_TRUE(Json::parse(*read_file_bytes(task_progress_path("Alice")))["progress"].contains("r3"));
  const Json carol = Json::parse(*read_file_bytes(prog_.path() / "task_checks" / "Carol.json"));
  // Carol's file was changed although she was not counted in this run. It now has the wrapped
  // form, with r1 removed and "x" kept.
  EXPECT_EQ(carol["progress"], (Json{{"x", 1}}));
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r3", "T r4"}));
}

TEST_F(TaskManagerTest, TheColourPickerIsAskedWithTheEditorsColourAndItsTitle) {
  start_four();
  TaskManagerWindow& m = manager();
  m.task_color = "#123456";
  m.set_task_color_preview(m.task_color);
  // What the chooser returns, where nullopt stands for a cancelled dialog, and the editor's colour
  // after that.
  struct Case {
    std::optional<std::string> answer;
    std::string colour_after;
  };
  // The cases share one window and build on each other. Cancelling keeps "#123456", the upper-case
  // answer is stored in lower case, and the invalid answer then keeps "#abcdef", the colour of the
  // previous case.
  const Case cases[] = {
      {std::nullopt, "#123456"},
      {"#ABCDEF", "#abcdef"},
      {"not a colour", "#abcdef"},  // the starting colour stays
  };
  for (const Case& c : cases) {
    std::string asked;
    app->task_panel.task_color_chooser = [&](const std::string& initial, const std::string& title,
                                             QWidget* owner) {
      asked = initial + " " + title;
      EXPECT_EQ(owner, &m);
      return c.answer;
    };
    // Saved before the click because the chooser must be offered the colour that the editor had at
    // that moment.
    const std::string before = m.task_color;
    m.color_button->click();
    EXPECT_EQ(asked, before + " 課題色を選択");
    EXPECT_EQ(m.task_color, c.colour_after);
    EXPECT_NE(m.color_preview->styleSheet().toStdString().find("background-color: " + c.colour_after),
              std::string::npos);
  }
  fill("色", "色", "日課", "1");
  m.add_button->click();
  // The colour picked earlier is the one that a newly added rule receives.
  EXPECT_EQ(app->task_rules().back().color, "#abcdef");
}

// Dragging a row in one tab: the places its rules hold in the rule list are
// permuted, the other tab's rules keep theirs.
TEST_F(TaskManagerTest, DraggingRowsWritesTheOrderOfTheListLastPressed) {
  // A drag is given as the row that is pressed and the rows the pointer passes before the release.
  // Where saved is false, the rule order must end up as it began.
  struct Case {
    const char* name;
    TaskSection tab;
    std::string from;
    std::vector<std::string> path;  // rows passed over; "" is below the list
    Ids order;                      // of the rules afterwards
    bool saved;
  };
  // r2 is complete and keeps the second place, so this tab owns places 1, 3 and 4. Dragging r4
  // onto r1 makes the tab read r4, r1, r3, and filling its places in that order gives r4, r2, r1,
  // r3. In "there and back" the first pass over r4 swaps the two rows, so r4 now lies where r3 was
  // and the second pass swaps them back. A release below the list drops the move made over r1.
  const Case cases[] = {
      {"R4 onto R1", TaskSection::in_progress, "r4", {"r3", "r1"}, {"r4", "r2", "r1", "r3"}, true},
      {"R1 down one", TaskSection::in_progress, "r1", {"r3"}, {"r3", "r2", "r1", "r4"}, true},
      {"onto itself", TaskSection::in_progress, "r3", {"r3"}, {"r1", "r2", "r3", "r4"}, false},
      {"there and back", TaskSection::in_progress, "r3", {"r4", "r4"}, {"r1", "r2", "r3", "r4"}, false},
      {"out of the list", TaskSection::in_progress, "r4", {"r1", ""}, {"r1", "r2", "r3", "r4"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_four();
    const Ids before = stored_ids();
    drag(c.tab, c.from, c.path);
    EXPECT_EQ(book_ids(), c.order);
    // Pressing a row also selects it and loads it into the editor. That text remains when nothing
    // is saved, while a saved order replaces it with its own.
    EXPECT_EQ(app->status_var.get(),
              c.saved ? "課題の並び順を保存しました" : "選択課題を編集フォームに読み込みました");
    EXPECT_EQ(stored_ids(), c.saved ? c.order : before);
    // The list shows the rule order of its tab.
    Ids in_progress;
    for (const std::string& id : c.order)
      if (id != "r2") in_progress.push_back("T " + id);
    EXPECT_EQ(shown(TaskSection::in_progress), in_progress);
    // The drag must be over after the release whether or not it changed the order.
    EXPECT_FALSE(manager().task_drag_id);
    restart();
  }
}

TEST_F(TaskManagerTest, DraggingInCompletedLeavesTheInProgressPlaces) {
  start_with(Json::array({task_rule("a", "A", 1), task_rule("b", "B", 5), task_rule("c", "C", 1),
                          task_rule("d", "D", 5), task_rule("e", "E", 1)}));
  // One message completes a, c and e, whose targets are 1, and leaves b and d in progress at
  // places 2 and 4.
  probe(*app)._apply_task_rules_from_message("A C E");
  // Moving e over c and a makes the tab read e, a, c. These fill places 1, 3 and 5, which gives e,
  // b, a, d, c.
  drag(TaskSection::completed, "e", {"c", "a"});
  EXPECT_EQ(manager().tasks_tree, manager().tree_completed);
  EXPECT_EQ(stored_ids(), (Ids{"e", "b", "a", "d", "c"}));
  EXPECT_EQ(shown(TaskSection::completed), (Ids{"T e", "T a", "T c"}));
}

// A count that arrives while a row is held does not pull it from the pointer.
TEST_F(TaskManagerTest, ACountDuringADragWaitsForTheRelease) {
  start_four();
  TaskRuleList* l = list(TaskSection::in_progress);
  // The list needs its layout before the centres of its rows can serve as pointer positions.
  QApplication::processEvents();
  mouse(l, QEvent::MouseButtonPress, row_center(l, "r4"));
  mouse(l, QEvent::MouseMove, row_center(l, "r1"));
  probe(*app)._apply_task_rules_from_message("一");
  // With the button still down, the rows stay in the order the drag gave them, even though r1 has
  // just been counted.
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r4", "T r1", "T r3"}));
  mouse(l, QEvent::MouseButtonRelease, row_center(l, "r1"));
  EXPECT_EQ(stored_ids(), (Ids{"r4", "r2", "r1", "r3"}));
  // The release saves the order and also brings in the held-back count: r1 is now the second row
  // and shows 1 of 3.
  EXPECT_EQ(l->topLevelItem(1)->text(3).toStdString(), "1/3");
}

TEST_F(TaskManagerTest, ARefreshKeepsTheUsersSelectionScrollAndEditor) {
  Json rules = Json::array();
  // 120 rows are far more than the window can show, so there is something to scroll and a position
  // that a rebuilt list could lose.
  for (int i = 0; i < 120; ++i)
    rules.push_back(task_rule("r" + std::to_string(i), "k" + std::to_string(i), 5));
  start_with(rules);
  TaskRuleList* l = list(TaskSection::in_progress);
  QApplication::processEvents();
  user_select(TaskSection::in_progress, {"r60", "r61"});
  l->verticalScrollBar()->setValue(l->verticalScrollBar()->maximum() / 2);
  const int scrolled = l->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  // The text differs from that of any selected rule. If a refresh loaded the selection into the
  // editor again, "typing" would be overwritten and the cleared status line would be filled.
  manager().title_edit->setText("typing");
  app->status_var.set("");

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // The message "k3" does not contain longer keywords such as "k30", so one rule counts at a time.
  // Sending "k7" five times reaches that rule's target of 5 and removes a row above the selected
  // ones, which must shift neither the selection nor the scroll value.
  const Step steps[] = {
      {"a count", [&] { probe(*app)._apply_task_rules_from_message("k3"); }},
      {"a rule completed and gone from the tab",
       [&] {
         for (int i = 0; i < 5; ++i) probe(*app)._apply_task_rules_from_message("k7");
       }},
      {"a character scan", [&] { app->_refresh_tasks_tree(); }},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(l->selected_ids(), (Ids{"r60", "r61"})) << s.what;
    EXPECT_EQ(l->verticalScrollBar()->value(), scrolled) << s.what;
    EXPECT_EQ(manager().title_edit->text().toStdString(), "typing") << s.what;
    EXPECT_EQ(app->status_var.get(), "") << s.what;
  }
  EXPECT_EQ(shown(TaskSection::completed), (Ids{"T r7"}));
}

TEST_F(TaskManagerTest, LongTitlesAreCutInTheColumnAndWholeInTheTooltip) {
  const std::string title(60, 'W');
  start_with(Json::array({{{"id", "long"}, {"title", title}, {"keyword", "k"}}}));
  const QTreeWidgetItem* item = list(TaskSection::in_progress)->topLevelItem(0);
  // The tooltip is set as HTML, so it is rendered to plain text here, and the comparison does not
  // depend on the markup around the title.
  QTextDocument tip;  // the hover text as drawn
  tip.setHtml(item->toolTip(0));
  EXPECT_EQ(tip.toPlainText().toStdString(), title);
  EXPECT_EQ(list(TaskSection::in_progress)->textElideMode(), Qt::ElideRight);
}

// Counts are kept per character: Alice has 1 for r1 and Bob has 1 for r3. Switching the character
// and refreshing must show the other set without mixing the two.
TEST_F(TaskManagerTest, ListsFollowTheCharacterAndANewDay) {
  start_four();
  probe(*app)._apply_task_rules_from_message("一");
  who = "Bob";
  probe(*app)._apply_task_rules_from_message("三");
  who = "Alice";
  app->_refresh_tasks_tree();
  EXPECT_EQ(list(TaskSection::in_progress)->topLevelItem(0)->text(3).toStdString(), "1/3");

  who = "Bob";  // as a scan that detected Bob does it
  app->_refresh_tasks_tree();
  app->_refresh_tasks_character_label();
  EXPECT_EQ(manager().char_label->text().toStdString(), "対象キャラ: Bob");
  // r2 was completed by Alice alone. For Bob it is back in progress, which makes r3 the third row
  // of that tab.
  EXPECT_EQ(shown(TaskSection::completed), Ids{});
  EXPECT_EQ(list(TaskSection::in_progress)->topLevelItem(0)->text(3).toStdString(), "0/3");
  EXPECT_EQ(list(TaskSection::in_progress)->topLevelItem(2)->text(3).toStdString(), "1/3");
  app->_refresh_tasks_character_label("(設定なし)");
  EXPECT_EQ(manager().char_label->text().toStdString(), "対象キャラ: (設定なし)");

  // Monday, five seconds after midnight. The roll-over check is called directly here, without a
  // whole tick, and must set Bob's count for r3 back to 0.
  now = {2026, 3, 2, 0, 0, 5, 0};
  probe(*app)._refresh_task_period_if_needed();
  EXPECT_EQ(app->status_var.get(), "日課/週課表示を新しい期間に更新しました");
  EXPECT_EQ(shown(TaskSection::in_progress), (Ids{"T r1", "T r2", "T r3", "T r4"}));
  EXPECT_EQ(list(TaskSection::in_progress)->topLevelItem(2)->text(3).toStdString(), "0/3");
}

// The link is checked in both directions: a click in the window changes the shared switch and the
// saved configuration, and a change of the shared switch shows in the window's check box.
TEST_F(TaskManagerTest, TheCheckBoxesActOnTheSharedSwitches) {
  start_four();
  TaskManagerWindow& m = manager();
  m.topmost_check->click();
  EXPECT_TRUE(app->topmost_var.get());
  EXPECT_EQ(stored()["topmost"], true);
  app->overlay_var.set(true);
  EXPECT_TRUE(m.overlay_check->isChecked());
}

}  // namespace
}  // namespace zolva::test
