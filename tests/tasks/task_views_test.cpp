/*
 * Checks the texts, colours and groupings prepared from progress rows for the task list and the
 * overlay, without opening a window. Rows built by one helper are split into sections, turned into
 * list rows or overlay lines, and reduced to a signature that tells whether a redraw is due.
 * Further tests cover which task ids a selection yields and the wording of status and confirmation
 * texts.
 */
#include "tasks/task_views.h"

#include <gtest/gtest.h>

#include <functional>

namespace zolva {
namespace {

// done and state are worked out once from count and target, so 3 of 3 is already done. A test that
// changes count afterwards must mind that both stay as they were.
TaskProgressRow row(const std::string& id, long long count, long long target,
                    const std::string& type = "daily", const std::string& color = "#aabbcc") {
  TaskProgressRow r;
  r.id = id;
  r.title = "T " + id;
  r.task_type = type;
  r.keyword = "kw " + id;
  r.count = count;
  r.target = target;
  r.done = count >= target;
  r.state = r.done ? "完了" : "進行中";
  r.color = color;
  return r;
}

std::vector<std::string> ids(const std::vector<TaskProgressRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

TEST(TaskViewsTest, SectionsKeepRuleOrderAndSplitOnDone) {
  // b at 3/3 and d at 4/3 both count as completed, and each section keeps the order of the input.
  const auto split = split_task_sections({row("a", 0, 2), row("b", 3, 3), row("c", 1, 2), row("d", 4, 3)});
  EXPECT_EQ(ids(split[0]), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ids(split[1]), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(task_section_tab_label(TaskSection::in_progress), "進行中");
  EXPECT_EQ(task_section_tab_label(TaskSection::completed), "完了");
  EXPECT_EQ(task_section_empty_text(TaskSection::in_progress), "進行中の課題はありません");
  EXPECT_EQ(task_section_empty_text(TaskSection::completed), "完了課題はありません");
}

TEST(TaskViewsTest, ListRowsShowTheColumnsInTheRulesColourWithReadableText) {
  struct Case {
    TaskProgressRow in;
    TaskListRow want;
  };
  // Counts are shown uncapped, as in 4/3. A colour that cannot be read is replaced by #d6e8ff, and
  // the text colour is the one that suits the replacement.
  const Case cases[] = {
      {row("a", 2, 5, "daily", "#ffd6a5"),
       {"a", "T a", "日課", "kw a", "2/5", "進行中", "#ffd6a5", "#231933"}},
      {row("b", 4, 3, "weekly", "#5a4fcf"),
       {"b", "T b", "週課", "kw b", "4/3", "完了", "#5a4fcf", "#f7f1ff"}},
      // Luminance exactly 186 still takes the dark text.
      {row("c", 0, 1, "daily", "#bababa"),
       {"c", "T c", "日課", "kw c", "0/1", "進行中", "#bababa", "#231933"}},
      {row("d", 0, 1, "daily", "not a colour"),
       {"d", "T d", "日課", "kw d", "0/1", "進行中", "#d6e8ff", "#231933"}},
  };
  for (const Case& c : cases) EXPECT_EQ(task_list_row(c.in), c.want) << c.in.id;
}

TEST(TaskViewsTest, TasksOverlayLinesCarryBadgeCountAndTheColoursOfTheirTab) {
  const TasksOverlayLine open =
      tasks_overlay_line(row("a", 1, 3, "weekly", "#ABCDEF"), TaskSection::in_progress);
  EXPECT_EQ(open.badge, "週");
  EXPECT_EQ(open.count, "1/3");
  EXPECT_EQ(open.color, "#abcdef");
  EXPECT_EQ(open.title_fg, "#fff3ad");
  EXPECT_EQ(open.count_fg, "#ffffff");
  const TasksOverlayLine done = tasks_overlay_line(row("b", 3, 3), TaskSection::completed);
  EXPECT_EQ(done.badge, "日");
  EXPECT_EQ(done.title_fg, "#cfc8dc");
  EXPECT_EQ(done.count_fg, "#d4cde0");
  EXPECT_EQ(tasks_overlay_header_text("(unknown)"), "対象: (unknown)");
}

TEST(TaskViewsTest, SignatureChangesWithWhatTheTasksOverlayShowsOnly) {
  const std::vector<TaskProgressRow> base{row("a", 1, 3), row("b", 0, 2)};
  const TaskSectionSignature before = task_section_signature("Alice", base);
  struct Case {
    const char* what;
    std::function<void(std::vector<TaskProgressRow>&, std::string&)> change;
    bool redraw;
  };
  // The flag says whether the signature must differ. Keyword and state text are left out of it, so
  // a change there must not cause a redraw; the swap shows that row order counts.
  const Case cases[] = {
      {"keyword", [](auto& r, auto&) { r[0].keyword = "other"; }, false},
      {"state text", [](auto& r, auto&) { r[0].state = "?"; }, false},
      {"nothing", [](auto&, auto&) {}, false},
      {"count", [](auto& r, auto&) { r[0].count = 2; }, true},
      {"title", [](auto& r, auto&) { r[1].title = "new"; }, true},
      {"type", [](auto& r, auto&) { r[1].task_type = "weekly"; }, true},
      {"target", [](auto& r, auto&) { r[0].target = 4; }, true},
      {"colour", [](auto& r, auto&) { r[0].color = "#000000"; }, true},
      {"order", [](auto& r, auto&) { std::swap(r[0], r[1]); }, true},
      {"a row less", [](auto& r, auto&) { r.pop_back(); }, true},
      {"character", [](auto&, auto& who) { who = "Bob"; }, true},
  };
  for (const Case& c : cases) {
    // Fresh copies keep one case's change out of the next.
    auto rows = base;
    std::string who = "Alice";
    c.change(rows, who);
    EXPECT_EQ(task_section_signature(who, rows) != before, c.redraw) << c.what;
  }
}

TEST(TaskViewsTest, SelectedIdsTakeInProgressThenCompletedOnceElseTheLoadedRule) {
  using V = std::vector<std::string>;
  struct Case {
    V in_progress, completed;
    std::string loaded;
    V want;
  };
  // The loaded rule z counts when both selections are empty and is ignored otherwise. An id chosen
  // in both lists appears once, and an empty loaded id adds nothing.
  const Case cases[] = {
      {{"a", "b"}, {"c"}, "z", {"a", "b", "c"}},
      {{}, {"c", "a"}, "", {"c", "a"}},
      {{"a"}, {"a"}, "", {"a"}},
      {{}, {}, "z", {"z"}},
      {{}, {}, "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(merge_selected_task_ids(c.in_progress, c.completed, c.loaded), c.want);
}

TEST(TaskViewsTest, StatusAndQuestionTexts) {
  EXPECT_EQ(task_duplicated_status(3), "課題を3件複製しました");
  const std::string few = task_delete_question({"ボス", "素材"});
  EXPECT_NE(few.find("課題ルール2件を削除しますか"), std::string::npos);
  EXPECT_NE(few.find("・ボス\n・素材"), std::string::npos);
  // Five titles are listed at most: of seven, 1 to 5 are named and the other 7 - 5 = 2 are given
  // as a number.
  const std::string many = task_delete_question({"1", "2", "3", "4", "5", "6", "7"});
  EXPECT_NE(many.find("・5\n…ほか2件"), std::string::npos);
  EXPECT_EQ(many.find("・6"), std::string::npos);
}

}  // namespace
}  // namespace zolva
