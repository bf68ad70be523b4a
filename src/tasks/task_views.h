#pragma once
// What the task manager's lists and the tasks overlay show, computed from the
// progress rows without any widget: the two sections, the row texts and
// colours, the tasks overlay's lines and the signature that tells whether a
// section needs drawing again, and the manager's status texts.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/task_book.h"

namespace zolva {

inline constexpr std::string_view TASK_STATUS_ADDED = "課題ルールを追加しました";
inline constexpr std::string_view TASK_STATUS_UPDATED = "課題ルールを更新しました";
inline constexpr std::string_view TASK_STATUS_NOTHING_LOADED = "まず課題リストの課題を選択してください";
inline constexpr std::string_view TASK_STATUS_UPDATE_MISSING = "更新対象の課題が見つかりません";
inline constexpr std::string_view TASK_STATUS_DELETED = "課題ルールを削除しました";
inline constexpr std::string_view TASK_STATUS_DELETE_NONE = "削除する課題を選択してください";
inline constexpr std::string_view TASK_STATUS_DUPLICATE_NONE = "複製する課題を選択してください";
inline constexpr std::string_view TASK_STATUS_DUPLICATE_MISSING = "複製対象の課題が見つかりません";
inline constexpr std::string_view TASK_STATUS_LOAD_NONE = "編集する課題を選択してください";
inline constexpr std::string_view TASK_STATUS_LOADED = "選択課題を編集フォームに読み込みました";
inline constexpr std::string_view TASK_STATUS_REORDERED = "課題の並び順を保存しました";
inline constexpr std::string_view TASK_COLOR_DIALOG_TITLE = "課題色を選択";
inline constexpr std::string_view TASK_DELETE_DIALOG_TITLE = "課題ルールの削除";

// "課題を{n}件複製しました"
std::string task_duplicated_status(std::size_t copies);
// The question asked before rules and their progress are deleted; names at
// most a handful of the titles.
std::string task_delete_question(const std::vector<std::string>& titles);

// The two tabs of both windows, in tab order.
enum class TaskSection { in_progress = 0, completed = 1 };
inline constexpr std::array<TaskSection, 2> TASK_SECTIONS = {TaskSection::in_progress,
                                                             TaskSection::completed};
std::string_view task_section_tab_label(TaskSection s);  // "進行中", "完了"
std::string_view task_section_empty_text(TaskSection s);
inline TaskSection task_section_of(const TaskProgressRow& row) {
  return row.done ? TaskSection::completed : TaskSection::in_progress;
}

// The rows of each section in rule order, indexed by TaskSection.
std::array<std::vector<TaskProgressRow>, 2> split_task_sections(const std::vector<TaskProgressRow>& rows);

// "{count}/{target}"
std::string task_count_text(long long count, long long target);

// One row of a manager list: the five columns and the row's colours.
struct TaskListRow {
  std::string id;
  std::string title;
  std::string type_label;
  std::string keyword;
  std::string progress;
  std::string state;
  std::string background;
  std::string foreground;

  bool operator==(const TaskListRow&) const = default;
};
TaskListRow task_list_row(const TaskProgressRow& row);

// The tasks overlay's colours.
inline constexpr std::string_view TASKS_OVERLAY_BG = "#201736";
inline constexpr std::string_view TASKS_OVERLAY_HEADER_FG = "#f2eefc";
inline constexpr std::string_view TASKS_OVERLAY_EMPTY_BG = "#2b1f47";
inline constexpr std::string_view TASKS_OVERLAY_EMPTY_FG = "#efe8ff";
inline constexpr std::string_view TASKS_OVERLAY_LINE_BG = "#2a2140";
inline constexpr std::string_view TASKS_OVERLAY_BADGE_FG = "#201736";
inline constexpr std::string_view TASKS_OVERLAY_NOTICE_FG = "#ffe082";
inline constexpr int TASKS_OVERLAY_HEADER_PT = 10;
inline constexpr int TASKS_OVERLAY_BADGE_PT = 8;
inline constexpr int TASKS_OVERLAY_LINE_PT = 9;

// "対象: {character}"
std::string tasks_overlay_header_text(std::string_view character);

// What both task windows say while no character is known, since nothing
// counts then; "" once one is.
inline constexpr std::string_view TASK_NO_CHARACTER_NOTICE = "キャラ未検出のため課題を集計していません";
std::string_view task_character_notice(std::string_view character);

// One line of the tasks overlay.
struct TasksOverlayLine {
  std::string id;
  std::string badge;  // first character of the type's label
  std::string title;
  std::string count;
  std::string color;  // the badge's background and the outline
  std::string_view title_fg;
  std::string_view count_fg;

  bool operator==(const TasksOverlayLine&) const = default;
};
TasksOverlayLine tasks_overlay_line(const TaskProgressRow& row, TaskSection section);

// Everything a section of the tasks overlay draws: the character and, per
// row, all that is shown (the keyword and the state text are not).
struct TaskSectionSignature {
  struct Row {
    std::string id, title, task_type;
    long long count = 0, target = 1;
    bool done = false;
    std::string color;
    bool operator==(const Row&) const = default;
  };
  std::string character;
  std::vector<Row> rows;

  bool operator==(const TaskSectionSignature&) const = default;
};
TaskSectionSignature task_section_signature(std::string_view character,
                                            const std::vector<TaskProgressRow>& section_rows);

// The ids the manager's buttons act on: the selection of "進行中", then of
// "完了", each id once; with nothing selected, the rule loaded in the editor.
std::vector<std::string> merge_selected_task_ids(const std::vector<std::string>& in_progress,
                                                 const std::vector<std::string>& completed,
                                                 std::string_view loaded_id);

}  // namespace zolva
