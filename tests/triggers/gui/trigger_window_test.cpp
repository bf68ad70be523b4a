// The trigger window's list and editor: what the player typed survives every
// change the list makes, and leaving an edit asks first.
#include "triggers/gui/trigger_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>

#include "support/temp_dir.h"
#include "triggers/trigger_file.h"

namespace zolva::test {
namespace {

Trigger named(std::string id, std::string group, bool on) {
  Trigger t;
  t.id = id;
  t.name = "名前" + id;
  t.group = std::move(group);
  t.enabled = on;
  t.words = {id};
  t.show = {.on = true, .text = "{0}", .color = "#ffffff", .size = 20, .seconds = 3};
  return t;
}

class TriggerWindowTest : public ::testing::Test {
 protected:
  TriggerWindowTest() : set({named("a", "ボス", true), named("b", "ボス", true), named("c", "", true)}) {}

  TriggerWindowModel model() {
    return {
        .set = [this]() -> const TriggerSet& { return set; },
        .store = [this](std::vector<Trigger> list) { set = TriggerSet(std::move(list)); },
        .confirm_import = [](const ImportPlan& plan,
                             QWidget*) { return std::optional(std::vector<bool>(plan.items.size(), true)); },
        .ask_import_path = [this](QWidget*) { return std::optional(import_path); },
        .ask_unsaved =
            [this](const std::string& name, QWidget*) {
              asked.push_back(name);
              return answer;
            },
    };
  }
  static QTreeWidgetItem* row(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == text) return *it;
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  const Trigger& stored(std::size_t i) const { return set.triggers().at(i); }

  TriggerSet set;
  std::vector<std::string> asked;
  UnsavedChoice answer = UnsavedChoice::cancel;
  std::filesystem::path import_path;
};

// Each box the player ticks in the list, while trigger a's edit is unsaved.
TEST_F(TriggerWindowTest, AListBoxChangesOnlyItsTriggersOnOffAndTheEditStays) {
  struct Case {
    const char* row;
    std::vector<bool> on_after;  // a, b, c as stored
  };
  for (const Case& c : {Case{"名前a", {false, true, true}}, Case{"名前b", {true, false, true}},
                        Case{"名前c", {true, true, false}}, Case{"ボス", {false, false, true}}}) {
    SCOPED_TRACE(c.row);
    set = TriggerSet({named("a", "ボス", true), named("b", "ボス", true), named("c", "", true)});
    TriggerWindow w(model());
    w.select(0);
    w.name_edit->setText(QStringLiteral("打ちかけの名前"));
    w.show_text->setText(QStringLiteral("出た!"));

    QTreeWidgetItem* box = row(w.tree, QString::fromUtf8(c.row));
    ASSERT_TRUE(box);
    box->setCheckState(0, Qt::Unchecked);
    settle();

    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(stored(i).enabled, c.on_after[i]) << i;
      EXPECT_EQ(stored(i).name, named(std::string(1, char('a' + i)), "", true).name)
          << i;  // nothing else saved
    }
    EXPECT_EQ(w.selected(), 0);
    EXPECT_EQ(w.name_edit->text().toStdString(), "打ちかけの名前");
    EXPECT_EQ(w.show_text->text().toStdString(), "出た!");
    EXPECT_EQ(w.enabled_check->isChecked(), c.on_after[0]);  // the editor's box follows the list's

    // Saved later, the edit and the list's switch are both kept.
    w.save_edited();
    EXPECT_EQ(stored(0).name, "打ちかけの名前");
    EXPECT_EQ(stored(0).show.text, "出た!");
    EXPECT_EQ(stored(0).enabled, c.on_after[0]);
  }
}

TEST_F(TriggerWindowTest, LeavingAnUnsavedEditAsksAndDoesWhatThePlayerChose) {
  TriggerWindow w(model());
  w.select(0);
  // Filling alone is no edit (the editor rounds what it shows): nothing to ask.
  ASSERT_TRUE(w.select(1));
  ASSERT_TRUE(w.select(0));
  EXPECT_TRUE(asked.empty());

  w.name_edit->setText(QStringLiteral("打ちかけ"));
  // Clicking another row: kept with the edit on "キャンセル".
  w.tree->setCurrentItem(row(w.tree, QStringLiteral("名前c")));
  settle();
  EXPECT_EQ(asked, (std::vector<std::string>{"打ちかけ"}));
  EXPECT_EQ(w.selected(), 0);
  EXPECT_EQ(w.name_edit->text().toStdString(), "打ちかけ");
  EXPECT_EQ(w.tree->currentItem()->text(0).toStdString(), "名前a");
  w.add_trigger();
  EXPECT_EQ(asked.size(), 2u);  // "新規" asks as well
  EXPECT_EQ(set.size(), 3u);
  EXPECT_EQ(w.name_edit->text().toStdString(), "打ちかけ");

  // Opened again from a menu (the list drawn again): still there.
  w.reload();
  EXPECT_EQ(w.name_edit->text().toStdString(), "打ちかけ");

  // A group renamed in the list: the edit follows its trigger and group.
  w.rename_group("ボス", "大ボス");
  settle();
  EXPECT_EQ(stored(0).group, "大ボス");
  EXPECT_EQ(stored(0).name, "名前a");
  EXPECT_EQ(w.name_edit->text().toStdString(), "打ちかけ");
  EXPECT_EQ(w.group_edit->text().toStdString(), "大ボス");

  // "保存する" saves before moving on; "保存しない" drops.
  answer = UnsavedChoice::save;
  ASSERT_TRUE(w.select(2));
  EXPECT_EQ(stored(0).name, "打ちかけ");
  EXPECT_EQ(w.name_edit->text().toStdString(), "名前c");
  w.name_edit->setText(QStringLiteral("捨てる"));
  answer = UnsavedChoice::discard;
  ASSERT_TRUE(w.select(1));
  EXPECT_EQ(stored(2).name, "名前c");
  EXPECT_EQ(w.name_edit->text().toStdString(), "名前b");
  EXPECT_EQ(asked, (std::vector<std::string>{"打ちかけ", "打ちかけ", "打ちかけ", "捨てる"}));

  // An import that replaces the edited trigger asks; one that does not keeps
  // the edit pending.
  const TempDir dir;
  import_path = dir.path() / "shared.json";
  Trigger from_file = named("b", "", true);
  from_file.name = "ファイルのb";
  export_triggers(import_path, {from_file});
  w.name_edit->setText(QStringLiteral("bの編集"));
  answer = UnsavedChoice::cancel;
  w.import_file();
  EXPECT_EQ(asked.back(), "bの編集");
  EXPECT_EQ(asked.size(), 5u);
  EXPECT_EQ(stored(1).name, "名前b");
  EXPECT_EQ(w.name_edit->text().toStdString(), "bの編集");
  export_triggers(import_path, {named("d", "", true)});
  w.import_file();
  EXPECT_EQ(asked.size(), 5u);
  EXPECT_EQ(set.size(), 4u);
  EXPECT_EQ(w.name_edit->text().toStdString(), "bの編集");
}

}  // namespace
}  // namespace zolva::test
