#pragma once
// Windows the program opens for the player: always-on-top, bringing forward,
// modal prompts above the program's own topmost windows.
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

namespace zolva {

// The toolkit's always-on-top hint, changed on the existing native window.
void set_window_topmost(QWidget* win, bool on);

// A window that the program opens for the player (the settings dialog, a
// prompt): on top of the program's own windows, with the focus. It is never
// click-through, so it takes clicks in overlay mode too.
void bring_to_player(QWidget* win);

// Runs a modal prompt owned by `dialog`'s parent: above that owner's window
// when the owner stays on top, raised and focused once shown.
int run_prompt(QDialog& dialog);

// A file to open, from the platform's dialog opening in `start` (the
// dialog's own choice when empty); filters as (name, pattern) in order.
// Absent when cancelled.
using FileFilters = std::vector<std::pair<std::string, std::string>>;
std::optional<std::filesystem::path> ask_open_file(QWidget* parent, const std::string& title,
                                                   const FileFilters& filters,
                                                   const std::filesystem::path& start = {});
// The dialog ask_open_file runs, not yet shown. Where the toolkit draws it
// itself, its list names the kind and date of each file in Japanese and its
// columns follow the dialog's width: the name takes what the others, sized
// to their contents, leave.
std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent, const std::string& title,
                                                   const FileFilters& filters,
                                                   const std::filesystem::path& start);
// The kind of a file as the open dialog lists it: "フォルダー", or the
// upper-cased extension and " ファイル" ("HTML ファイル"), or "ファイル".
QString file_kind_text(bool is_dir, const QString& suffix);

// Asks in a warning box with "削除する" and "キャンセル" (the default, also on
// Escape); the question is plain text, never markup. True to delete.
bool ask_delete_confirmation(const std::string& title, const std::string& question, QWidget* owner);

}  // namespace zolva
