#pragma once
// The two questions the task manager asks, behind functions that tests
// replace with their own answers.
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zolva {

// (starting colour #rrggbb, title, owner) -> the chosen colour, or absent
// when the user cancelled.
using TaskColorChooser =
    std::function<std::optional<std::string>(const std::string& initial, const std::string& title, QWidget*)>;
// (title, question, owner) -> true when the user agreed to delete.
using TaskDeleteConfirm =
    std::function<bool(const std::string& title, const std::string& question, QWidget*)>;

// The platform's colour dialog.
std::optional<std::string> ask_task_color(const std::string& initial, const std::string& title,
                                          QWidget* owner);
// Asks before rules are deleted; the text is shown as plain text and
// "キャンセル" is the default.
bool ask_task_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner);

}  // namespace zolva
