/*
 * Prepares the texts, colours and groupings shown for tasks, working from progress rows that are
 * already computed. Rows are split into in-progress and completed sections, then turned into list
 * rows or overlay lines. Nothing here changes a rule or a count, so a result is as current as the
 * rows passed in.
 */
#include "tasks/task_views.h"

#include <algorithm>

#include "core/unicode.h"
#include "tasks/task_colors.h"

namespace zolva {

namespace {

constexpr std::size_t kDeleteQuestionTitles = 5;

// The first character of a UTF-8 text, whole.
std::string first_character(std::string_view s) {
  if (s.empty()) return {};
  std::size_t i = 0;
  // next_code_point moves i past one whole character: for "日課" i becomes 3, so "日" keeps all its
  // bytes.
  next_code_point(s, i);
  return std::string(s.substr(0, i));
}

}  // namespace

std::string task_duplicated_status(std::size_t copies) {
  return "課題を" + std::to_string(copies) + "件複製しました";
}

std::string task_delete_question(const std::vector<std::string>& titles) {
  std::string text = "選択した課題ルール" + std::to_string(titles.size()) +
                     "件を削除しますか？\nすべてのキャラの進捗記録も削除され、元に戻せません。\n";
  // The question states the full number but lists at most five titles: seven titles give five
  // bullets and a last line for the other 2.
  const std::size_t shown = std::min(titles.size(), kDeleteQuestionTitles);
  for (std::size_t i = 0; i < shown; ++i) text += "\n・" + titles[i];
  if (titles.size() > shown) text += "\n…ほか" + std::to_string(titles.size() - shown) + "件";
  return text;
}

std::string_view task_section_tab_label(TaskSection s) {
  return s == TaskSection::completed ? TASK_STATE_DONE : TASK_STATE_IN_PROGRESS;
}

std::string_view task_section_empty_text(TaskSection s) {
  return s == TaskSection::completed ? "完了課題はありません" : "進行中の課題はありません";
}

std::array<std::vector<TaskProgressRow>, 2> split_task_sections(const std::vector<TaskProgressRow>& rows) {
  std::array<std::vector<TaskProgressRow>, 2> out;
  // The section's enum value is the array index, so it must stay 0 or 1. Rows keep their given
  // order within each section.
  for (const TaskProgressRow& r : rows) out[static_cast<int>(task_section_of(r))].push_back(r);
  return out;
}

std::string task_count_text(long long count, long long target) {
  return std::to_string(count) + "/" + std::to_string(target);
}

TaskListRow task_list_row(const TaskProgressRow& row) {
  // An invalid colour becomes the default here, so the background handed to the view is a valid
  // one and the text colour is chosen for that same value.
  const std::string bg = normalize_hex_color(row.color);
  return {row.id,
          row.title,
          task_type_label(row.task_type),
          row.keyword,
          task_count_text(row.count, row.target),
          row.state,
          bg,
          text_color_for_bg(bg)};
}

std::string tasks_overlay_header_text(std::string_view character) {
  return "対象: " + std::string(character);
}

std::string_view task_character_notice(std::string_view character) {
  return character == TaskBook::UNKNOWN_CHARACTER ? TASK_NO_CHARACTER_NOTICE : std::string_view();
}

TasksOverlayLine tasks_overlay_line(const TaskProgressRow& row, TaskSection section) {
  // The text colours follow the section argument and not row.done, so the caller must pass the
  // section the row was sorted into.
  const bool done = section == TaskSection::completed;
  return {row.id,
          first_character(task_type_label(row.task_type)),
          row.title,
          task_count_text(row.count, row.target),
          normalize_hex_color(row.color),
          done ? "#cfc8dc" : "#fff3ad",
          done ? "#d4cde0" : "#ffffff"};
}

TaskSectionSignature task_section_signature(std::string_view character,
                                            const std::vector<TaskProgressRow>& section_rows) {
  // Holds the row values that tasks_overlay_line uses, plus done. The keyword is left out because
  // the overlay does not show it; a change to the keyword alone gives the same signature.
  TaskSectionSignature sig{std::string(character), {}};
  sig.rows.reserve(section_rows.size());
  for (const TaskProgressRow& r : section_rows)
    sig.rows.push_back({r.id, r.title, r.task_type, r.count, r.target, r.done, r.color});
  return sig;
}

std::vector<std::string> merge_selected_task_ids(const std::vector<std::string>& in_progress,
                                                 const std::vector<std::string>& completed,
                                                 std::string_view loaded_id) {
  std::vector<std::string> out;
  // In-progress ids come first and a repeated id keeps its first place: a, b and b, c give a, b,
  // c.
  for (const auto* list : {&in_progress, &completed})
    for (const std::string& id : *list)
      if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  // The loaded rule counts as selected just when neither list has a selection; otherwise it is not
  // added.
  if (out.empty() && !loaded_id.empty()) out.emplace_back(loaded_id);
  return out;
}

}  // namespace zolva
