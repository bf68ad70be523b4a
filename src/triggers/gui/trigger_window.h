#pragma once
// "トリガー管理": the triggers in their groups with on/off boxes, the editor
// of the selected one, and a test pane that runs the trigger being edited
// over a pasted line or a day's log and lists what each action would show.
// Import lists what a file would add or replace before anything changes.
// Every text from outside (names from shared files, chat) is plain text.
#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "triggers/trigger.h"
#include "triggers/trigger_engine.h"
#include "triggers/trigger_file.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace zolva {

// One line of a log as the viewer shows it.
struct TriggerLogLine {
  std::string time;   // bracket time
  std::string color;  // colour key
  std::string shown;  // the message as the panes show it
};

// Hands every line of a log file to the callback; false when it cannot be read.
using TriggerLogReader =
    std::function<bool(const std::filesystem::path&, const std::function<void(const TriggerLogLine&)>&)>;

// The import's question: which items of the plan to take (same length as
// plan.items), or nothing to leave the list as it is.
using TriggerImportConfirm = std::function<std::optional<std::vector<bool>>(const ImportPlan&, QWidget*)>;
using TriggerPathAsk = std::function<std::optional<std::filesystem::path>(QWidget*)>;
using TriggerDeleteConfirm = std::function<bool(const std::string& name, QWidget*)>;
// What to do with the editor's unsaved changes before the editor shows
// another trigger.
enum class UnsavedChoice { save, discard, cancel };
using TriggerUnsavedAsk = std::function<UnsavedChoice(const std::string& name, QWidget*)>;

struct TriggerWindowModel {
  std::function<const TriggerSet&()> set = {};
  std::function<void(std::vector<Trigger>)> store = {};
  std::function<std::vector<std::pair<std::string, std::string>>()> tab_names = {};
  std::function<std::string()> character = {};
  TriggerLogReader read_log = {};
  std::function<std::optional<TriggerLogLine>(const std::string&)> parse_line = {};
  std::function<std::filesystem::path()> today_log = {};
  std::function<void()> toggle_adjusting = {};
  std::function<void(const std::string&)> set_status = {};
  TriggerImportConfirm confirm_import = {};
  TriggerPathAsk ask_import_path = {};
  TriggerPathAsk ask_export_path = {};
  TriggerDeleteConfirm confirm_delete = {};
  TriggerUnsavedAsk ask_unsaved = {};
};

// What a test run found: each matching line and the action texts.
std::string describe_firing(const Trigger& trigger, const Firing& firing);

// Lists the plan: added and replaced triggers (checkable, all checked) and
// the skipped entries with their reasons.
class TriggerImportDialog : public QDialog {
 public:
  TriggerImportDialog(const ImportPlan& plan, const std::vector<Trigger>& current, QWidget* parent = nullptr);
  std::vector<bool> chosen() const;
  QListWidget* list = nullptr;
  QLabel* summary = nullptr;

 private:
  std::size_t items_ = 0;
};
std::optional<std::vector<bool>> ask_trigger_import(const ImportPlan& plan,
                                                    const std::vector<Trigger>& current, QWidget* owner);

// The platform's file dialogs for both.
std::optional<std::filesystem::path> ask_trigger_import_path(QWidget* owner);
std::optional<std::filesystem::path> ask_trigger_export_path(QWidget* owner);
// "保存する", "保存しない" or "キャンセル" (also on Escape); the name is plain text.
UnsavedChoice ask_trigger_unsaved(const std::string& name, QWidget* owner);

class TriggerWindow : public QWidget {
 public:
  explicit TriggerWindow(TriggerWindowModel model, QWidget* parent = nullptr);

  // Draws the list again from the triggers as stored, keeping the selection
  // and the editor's unsaved changes (the on/off and group changes made in
  // the list are taken into them).
  void reload();
  // The trigger as the editor has it now.
  Trigger edited() const;
  // The editor differs from the trigger as it was shown.
  bool unsaved() const;
  int selected() const { return selected_; }
  // Shows another trigger in the editor, asking first about unsaved changes;
  // false when the player stays with the edit.
  bool select(int index);
  // Asks about unsaved changes (save, drop, or stay); false when the player
  // stays with the edit. True at once when there are none.
  bool settle_unsaved();

  // Actions of the buttons, for tests as for the player.
  void add_trigger();
  void save_edited();
  void delete_selected();
  // The list's boxes and a group row's name, as the player changes them.
  void set_enabled(int index, bool on);
  void set_group_enabled(const std::string& group, bool on);
  void rename_group(const std::string& from, const std::string& to);
  void test_pasted_line();
  void test_log(const std::filesystem::path& log);
  void import_file();
  void export_file();

  QTreeWidget* tree = nullptr;
  QLineEdit* name_edit = nullptr;
  QLineEdit* group_edit = nullptr;
  QCheckBox* enabled_check = nullptr;
  QComboBox* kind_combo = nullptr;
  QPlainTextEdit* words_edit = nullptr;
  QLineEdit* pattern_edit = nullptr;
  QLabel* problem_label = nullptr;
  QComboBox* tab_combo = nullptr;
  QLineEdit* character_edit = nullptr;
  QGroupBox* show_box = nullptr;
  QLineEdit* show_text = nullptr;
  QLineEdit* show_color = nullptr;
  QSpinBox* show_size = nullptr;
  QDoubleSpinBox* show_seconds = nullptr;
  QGroupBox* timer_box = nullptr;
  QLineEdit* timer_name = nullptr;
  QDoubleSpinBox* timer_seconds = nullptr;
  QLineEdit* timer_text = nullptr;
  QDoubleSpinBox* timer_warn_before = nullptr;
  QLineEdit* timer_warn_text = nullptr;
  QLineEdit* timer_warn_sound = nullptr;
  QComboBox* timer_repeat = nullptr;
  QLineEdit* ends_timers_edit = nullptr;
  QGroupBox* sound_box = nullptr;
  QLineEdit* sound_wav = nullptr;
  QGroupBox* speak_box = nullptr;
  QLineEdit* speak_text = nullptr;
  QLineEdit* test_line = nullptr;
  QPlainTextEdit* test_result = nullptr;
  QPushButton* save_button = nullptr;

 private:
  void build();
  QWidget* build_editor();
  QWidget* build_test_pane();
  void fill_editor(const Trigger& t);
  void show_stored();
  void mark_current();
  void reload_later();
  void fill_tab_combo(const std::string& key);
  void show_problem();
  void on_item_changed(QTreeWidgetItem* item);
  std::vector<Trigger> chosen_for_export() const;
  using LineSource = std::function<bool(const std::function<void(const TriggerLogLine&)>&)>;
  void run_test(const LineSource& lines, bool any_colour);

  TriggerWindowModel model_;
  std::vector<Trigger> list_;  // as stored, the edits of the selected one apart
  int selected_ = -1;
  Trigger shown_;  // the editor's fields as filled from list_, to tell an edit from rounding
  bool filling_ = false;
};

}  // namespace zolva
