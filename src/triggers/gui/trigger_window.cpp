/*
 * Puts up a Qt window where triggers are listed, edited one at a time, tried against log lines,
 * imported and exported, along with the dialogs it needs. The model's set is the stored truth;
 * list_ is a copy of it, each trigger row in the tree carries an index into that copy, and
 * selected_ names the one in the editor. Changes copy the stored triggers, alter the copy, hand it
 * to model_.store and then redraw through reload(), at once or from the event loop. shown_ holds
 * what the editor read back just after loading, so comparing it with edited() tells whether there
 * is unsaved work. filling_ is set while code rather than the user changes the tree, which keeps
 * the tree's signals from being taken for user actions.
 */
#include "triggers/gui/trigger_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <map>

#include "core/gui/contained.h"
#include "core/gui/prompts.h"
#include "core/gui/status_label.h"
#include "core/path_utf8.h"

namespace zolva {

namespace {

// The bytes are read as UTF-8, and us() writes UTF-8 again, so Japanese text survives the round
// trip.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string us(const QString& s) { return s.toStdString(); }

constexpr int kIndexRole = Qt::UserRole + 1;  // the trigger's index; -1 on a group row
constexpr int kGroupRole = Qt::UserRole + 2;  // a group row's name as stored
// A test over a log lists this many matches at most.
constexpr std::size_t kMaxTestMatches = 500;

QLabel* plain_label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  // A QLabel guesses the format by default, and a name or pattern holding markup would be rendered
  // instead of shown as typed.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// The trimmed parts of `text` between `sep`, the empty ones left out.
std::vector<std::string> split_trimmed(const QString& text, char sep) {
  // With ',' the text " orc, , elf " gives {"orc", "elf"}: the middle part trims to nothing and is
  // dropped. This undoes join() with ", " as well, since the space after the comma is trimmed.
  std::vector<std::string> out;
  for (const QString& part : text.split(QLatin1Char(sep))) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out.push_back(us(t));
  }
  return out;
}

QString join(const std::vector<std::string>& items, const char* sep) {
  QStringList l;
  for (const auto& s : items) l << qs(s);
  return l.join(QString::fromUtf8(sep));
}

// Unchecking a checkable group box disables the fields in it but leaves their contents, and
// edited() reads them either way, so settings of a switched-off action are kept on saving.
QGroupBox* action_box(const char* title, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setCheckable(true);
  box->setChecked(false);
  return box;
}

// setValue() clamps to the range and rounds to one decimal, so a stored 1.26 reads back as 1.3.
// show_stored() allows for this when it sets its baseline.
QDoubleSpinBox* seconds_spin(QWidget* parent, double max) {
  auto* s = new QDoubleSpinBox(parent);
  s->setRange(0.0, max);
  s->setDecimals(1);
  s->setSuffix(QStringLiteral(" 秒"));
  return s;
}

}  // namespace

// The switches and fixed settings come from the trigger, the filled-in texts from the firing, so
// `f` has to be a firing of `t`.
std::string describe_firing(const Trigger& t, const Firing& f) {
  std::string out;
  if (t.show.on) out += "  表示: " + f.show_text + "\n";
  if (t.timer.on) {
    char secs[32];
    // %g leaves out trailing zeros: 30.0 prints as 30 and 2.5 as 2.5.
    std::snprintf(secs, sizeof secs, "%g", t.timer.seconds);
    out += "  タイマー: " + f.timer_name + " (" + secs + " 秒) " + f.timer_text + "\n";
    if (t.timer.warn_before_seconds > 0 && !f.timer_warn_text.empty())
      out += "  警告: " + f.timer_warn_text + "\n";
  }
  // Ending timers has no switch of its own; a list with names in it is what turns it on.
  if (!f.ended_timers.empty()) {
    out += "  終了するタイマー:";
    for (const auto& n : f.ended_timers) out += " " + n;
    out += "\n";
  }
  // An empty wav stands for the notification sound, as the editor's placeholder also says.
  if (t.sound.on) out += "  音: " + (t.sound.wav.empty() ? std::string("通知音") : t.sound.wav) + "\n";
  if (t.speak.on) out += "  読み上げ: " + f.speak_text + "\n";
  return out;
}

// ---- Import

TriggerImportDialog::TriggerImportDialog(const ImportPlan& plan, const std::vector<Trigger>& current,
                                         QWidget* parent)
    : QDialog(parent), items_(plan.items.size()) {
  setWindowTitle(QStringLiteral("トリガーのインポート"));
  auto* column = new QVBoxLayout(this);
  summary = plain_label(
      QStringLiteral("追加 %1 件、置き換え %2 件、読み飛ばし %3 件。取り込むものを選んでください。")
          .arg(plan.added())
          .arg(plan.replaced())
          .arg(plan.skipped.size()),
      this);
  summary->setWordWrap(true);
  column->addWidget(summary);
  list = new QListWidget(this);
  list->setMinimumSize(300, 120);
  // The importable items take the first rows, in the plan's order, and the skipped ones are added
  // after them. chosen() relies on this to match row i with plan item i.
  for (const ImportPlan::Item& item : plan.items) {
    std::string text = item.replaces ? "置き換え: " : "追加: ";
    text += item.trigger.name;
    if (!item.trigger.group.empty()) text += " [" + item.trigger.group + "]";
    if (item.replaces && item.existing < current.size())
      text += " (いまの「" + current[item.existing].name + "」)";
    auto* row = new QListWidgetItem(qs(text), list);
    // Without ItemIsSelectable a click does not highlight the row; the tick is the only state a
    // row has.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Checked);
  }
  // These rows get neither a check state nor the checkable flag, so they inform without offering a
  // choice. The index counts from 0 and the text from 1: index 0 is shown as 1番目.
  for (const SkippedTrigger& s : plan.skipped) {
    auto* row = new QListWidgetItem(
        qs("読み飛ばし: " + std::to_string(s.index + 1) + "番目 " + s.name + ": " + s.reason), list);
    row->setFlags(Qt::ItemIsEnabled);
  }
  column->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("取り込む"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  resize(520, 360);
}

// Reads just the first items_ rows. With 3 importable and 2 skipped triggers, rows 0 to 2 are
// read, rows 3 and 4 are not, and the result has 3 entries parallel to the plan's items.
std::vector<bool> TriggerImportDialog::chosen() const {
  std::vector<bool> out(items_, false);
  for (std::size_t i = 0; i < items_; ++i)
    out[i] = list->item(static_cast<int>(i))->checkState() == Qt::Checked;
  return out;
}

std::optional<std::vector<bool>> ask_trigger_import(const ImportPlan& plan,
                                                    const std::vector<Trigger>& current, QWidget* owner) {
  TriggerImportDialog dialog(plan, current, owner);
  // Cancelling gives nullopt, which differs from accepting with all boxes cleared: that returns a
  // vector of false values, and the import goes on with nothing taken.
  if (run_prompt(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

std::optional<std::filesystem::path> ask_trigger_import_path(QWidget* owner) {
  return ask_open_file(owner, "トリガーのインポート", {{"トリガーファイル", "*.json"}});
}

std::optional<std::filesystem::path> ask_trigger_export_path(QWidget* owner) {
  const QString name = QFileDialog::getSaveFileName(owner, QStringLiteral("トリガーのエクスポート"),
                                                    QStringLiteral("triggers-export.json"),
                                                    QStringLiteral("トリガーファイル (*.json)"));
  // Qt returns an empty name when the dialog is cancelled.
  if (name.isEmpty()) return std::nullopt;
  // Going through UTF-16 keeps non-ASCII names whole; a narrow string would be read in the
  // system's code page on Windows.
  return std::filesystem::path(name.toStdU16String());
}

UnsavedChoice ask_trigger_unsaved(const std::string& name, QWidget* owner) {
  QMessageBox box(owner);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QStringLiteral("トリガー管理"));
  // The message contains the trigger's name, which must appear literally even if it looks like
  // HTML.
  box.setTextFormat(Qt::PlainText);
  box.setText(qs("「" + name + "」の変更はまだ保存されていません。保存しますか?"));
  QPushButton* save = box.addButton(QStringLiteral("保存する"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Escape and closing the box count as this button, so dismissing the question keeps the edit and
  // stops what was about to happen.
  box.setEscapeButton(cancel);
  run_prompt(box);
  // The clicked button decides, not the prompt's return value. Whatever is neither save nor
  // discard falls through to cancel, the one answer that leaves things as they are.
  if (box.clickedButton() == save) return UnsavedChoice::save;
  if (box.clickedButton() == discard) return UnsavedChoice::discard;
  return UnsavedChoice::cancel;
}

// ---- The window

TriggerWindow::TriggerWindow(TriggerWindowModel model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  // build() has to come first, because reload() writes into the widgets it creates.
  build();
  reload();
}

void TriggerWindow::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* text, std::function<void()> run) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    // `run` is captured by value, since the connection outlives both this lambda's call and
    // build().
    connect(b, &QPushButton::clicked, this, [run] { contained(run); });
    buttons->addWidget(b);
    return b;
  };
  button("新規", [this] { add_trigger(); });
  button("削除", [this] { delete_selected(); });
  buttons->addSpacing(12);
  button("インポート", [this] { import_file(); });
  button("エクスポート", [this] { export_file(); });
  buttons->addStretch(1);
  button("位置調整", [this] {
    if (model_.toggle_adjusting) model_.toggle_adjusting();
  });
  column->addLayout(buttons);

  auto* vertical = new QSplitter(Qt::Vertical, this);
  auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
  tree = new QTreeWidget(horizontal);
  tree->setHeaderHidden(true);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setMinimumWidth(180);
  connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] {
    // reload() and mark_current() change the selection themselves; without this check they would
    // start another select().
    if (filling_) return;
    const auto items = tree->selectedItems();
    // Several rows can be selected for an export; the editor then stays on the trigger it has.
    if (items.size() != 1) return;
    // A group row gives -1, so selecting a group leaves the editor alone, as does selecting the
    // trigger already being edited.
    const int index = items.front()->data(0, kIndexRole).toInt();
    // Not from inside the selection's signal: a save draws the list again.
    if (index >= 0 && index != selected_)
      QTimer::singleShot(0, this, [this, index] { contained([&] { select(index); }); });
  });
  // This one signal reports both a toggled box and a renamed group; on_item_changed() tells them
  // apart.
  connect(tree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int) { contained([&] { on_item_changed(item); }); });
  horizontal->addWidget(tree);
  horizontal->addWidget(build_editor());
  horizontal->setStretchFactor(1, 1);
  vertical->addWidget(horizontal);
  vertical->addWidget(build_test_pane());
  vertical->setStretchFactor(0, 3);
  vertical->setStretchFactor(1, 1);
  column->addWidget(vertical, 1);
}

QWidget* TriggerWindow::build_editor() {
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(300);
  auto* page = new QWidget(scroll);
  auto* column = new QVBoxLayout(page);

  auto* head = new QFormLayout;
  name_edit = new QLineEdit(page);
  group_edit = new QLineEdit(page);
  group_edit->setPlaceholderText(QStringLiteral("(なし)"));
  enabled_check = new QCheckBox(QStringLiteral("有効"), page);
  kind_combo = new QComboBox(page);
  kind_combo->addItem(QStringLiteral("語句 (大文字小文字・全角半角を区別しない)"));
  kind_combo->addItem(QStringLiteral("正規表現 (RE2)"));
  words_edit = new QPlainTextEdit(page);
  words_edit->setPlaceholderText(QStringLiteral("1行に1語句。どれかを含む行に反応します"));
  words_edit->setFixedHeight(64);
  pattern_edit = new QLineEdit(page);
  pattern_edit->setPlaceholderText(QStringLiteral("例: (?P<who>.+)さんから(.+)"));
  problem_label = plain_label(QString(), page);
  problem_label->setWordWrap(true);
  problem_label->setStyleSheet(QStringLiteral("color: #ff8080;"));
  problem_label->hide();
  tab_combo = new QComboBox(page);
  character_edit = new QLineEdit(page);
  character_edit->setPlaceholderText(QStringLiteral("(だれでも)"));
  head->addRow(QStringLiteral("名前"), name_edit);
  head->addRow(QStringLiteral("グループ"), group_edit);
  head->addRow(QString(), enabled_check);
  head->addRow(QStringLiteral("一致の仕方"), kind_combo);
  head->addRow(QStringLiteral("語句"), words_edit);
  head->addRow(QStringLiteral("パターン"), pattern_edit);
  head->addRow(QString(), problem_label);
  head->addRow(QStringLiteral("タブ"), tab_combo);
  head->addRow(QStringLiteral("キャラクター"), character_edit);
  column->addLayout(head);
  // Only the field of the chosen kind can be typed in, but the other keeps its text and edited()
  // stores both. Switching from words to a pattern and back loses nothing.
  auto show_kind = [this] {
    const bool words = kind_combo->currentIndex() == 0;
    words_edit->setEnabled(words);
    pattern_edit->setEnabled(!words);
    show_problem();
  };
  // Connected only after the kinds were added: the first addItem() moves the index from -1 to 0,
  // which would call show_kind while later widgets do not exist yet.
  connect(kind_combo, &QComboBox::currentIndexChanged, this, show_kind);
  connect(pattern_edit, &QLineEdit::textChanged, this, [this] { show_problem(); });

  show_box = action_box("表示 (トリガー表示に文字を出す)", page);
  {
    auto* f = new QFormLayout(show_box);
    show_text = new QLineEdit(show_box);
    show_text->setPlaceholderText(QStringLiteral("{1} {name} {character} {time} が使えます"));
    show_color = new QLineEdit(show_box);
    show_color->setPlaceholderText(QStringLiteral("#rrggbb"));
    show_size = new QSpinBox(show_box);
    // A stored size outside this range is clamped when it is loaded into the box.
    show_size->setRange(kMinTriggerTextSize, kMaxTriggerTextSize);
    show_size->setSuffix(QStringLiteral(" pt"));
    show_seconds = seconds_spin(show_box, kMaxTriggerSeconds);
    f->addRow(QStringLiteral("文字"), show_text);
    f->addRow(QStringLiteral("色"), show_color);
    f->addRow(QStringLiteral("大きさ"), show_size);
    f->addRow(QStringLiteral("表示時間"), show_seconds);
  }
  column->addWidget(show_box);

  timer_box = action_box("タイマー (タイマー表示にバーを出す)", page);
  {
    auto* f = new QFormLayout(timer_box);
    timer_name = new QLineEdit(timer_box);
    timer_seconds = seconds_spin(timer_box, kMaxTriggerSeconds);
    timer_text = new QLineEdit(timer_box);
    timer_warn_before = seconds_spin(timer_box, kMaxTriggerSeconds);
    timer_warn_text = new QLineEdit(timer_box);
    timer_warn_sound = new QLineEdit(timer_box);
    timer_warn_sound->setPlaceholderText(QStringLiteral("(なし) / chime / WAV ファイル"));
    timer_repeat = new QComboBox(timer_box);
    // The second argument is the name that timer_repeat_name() and timer_repeat_from_name() deal
    // in. fill_editor() finds the entry by it and edited() maps it back, so the visible label can
    // change without touching stored data.
    timer_repeat->addItem(QStringLiteral("最初からやり直す"), QStringLiteral("restart"));
    timer_repeat->addItem(QStringLiteral("そのまま続ける"), QStringLiteral("keep"));
    timer_repeat->addItem(QStringLiteral("もう1本始める"), QStringLiteral("another"));
    f->addRow(QStringLiteral("名前"), timer_name);
    f->addRow(QStringLiteral("長さ"), timer_seconds);
    f->addRow(QStringLiteral("文字"), timer_text);
    f->addRow(QStringLiteral("警告 (終わる前)"), timer_warn_before);
    f->addRow(QStringLiteral("警告の文字"), timer_warn_text);
    f->addRow(QStringLiteral("警告の音"), timer_warn_sound);
    f->addRow(QStringLiteral("動作中にまた反応したら"), timer_repeat);
  }
  column->addWidget(timer_box);
  {
    auto* f = new QFormLayout;
    // Placed outside the action boxes because it has no on/off state; an empty field ends no
    // timers.
    ends_timers_edit = new QLineEdit(page);
    ends_timers_edit->setPlaceholderText(QStringLiteral("タイマー名をカンマ区切りで"));
    f->addRow(QStringLiteral("終了させるタイマー"), ends_timers_edit);
    column->addLayout(f);
  }

  sound_box = action_box("音", page);
  {
    auto* row = new QHBoxLayout(sound_box);
    sound_wav = new QLineEdit(sound_box);
    sound_wav->setPlaceholderText(QStringLiteral("(空なら通知音) WAV ファイル"));
    auto* browse = new QPushButton(QStringLiteral("参照"), sound_box);
    connect(browse, &QPushButton::clicked, this, [this] {
      contained([&] {
        // A chosen file only fills the field, and cancelling leaves the old text. Nothing is
        // stored until the trigger is saved.
        if (auto p = ask_open_file(this, "WAV ファイル", {{"WAV", "*.wav"}}))
          sound_wav->setText(qs(path_to_utf8(*p)));
      });
    });
    row->addWidget(sound_wav, 1);
    row->addWidget(browse);
  }
  column->addWidget(sound_box);

  speak_box = action_box("読み上げ", page);
  {
    auto* f = new QFormLayout(speak_box);
    speak_text = new QLineEdit(speak_box);
    f->addRow(QStringLiteral("文字"), speak_text);
  }
  column->addWidget(speak_box);

  save_button = new QPushButton(QStringLiteral("保存"), page);
  connect(save_button, &QPushButton::clicked, this, [this] { contained([&] { save_edited(); }); });
  column->addWidget(save_button, 0, Qt::AlignRight);
  column->addStretch(1);
  scroll->setWidget(page);
  // Sets which of the two match fields is enabled for the initial kind. It comes last because
  // show_problem() may read the whole editor through edited().
  show_kind();
  return scroll;
}

QWidget* TriggerWindow::build_test_pane() {
  auto* box = new QGroupBox(QStringLiteral("テスト (編集中のトリガーで)"), this);
  auto* column = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  test_line = new QLineEdit(box);
  test_line->setPlaceholderText(QStringLiteral("ログの行か、チャットの文を貼り付け"));
  auto* run_line = new QPushButton(QStringLiteral("この行で試す"), box);
  auto* run_today = new QPushButton(QStringLiteral("当日ログで試す"), box);
  auto* run_file = new QPushButton(QStringLiteral("ログを選んで試す"), box);
  connect(test_line, &QLineEdit::returnPressed, this, [this] { contained([&] { test_pasted_line(); }); });
  connect(run_line, &QPushButton::clicked, this, [this] { contained([&] { test_pasted_line(); }); });
  connect(run_today, &QPushButton::clicked, this, [this] {
    contained([&] {
      if (model_.today_log) test_log(model_.today_log());
    });
  });
  connect(run_file, &QPushButton::clicked, this, [this] {
    contained([&] {
      std::filesystem::path start;
      // Starts the dialog in the folder of today's log; without that callback the path stays empty
      // and names no folder.
      if (model_.today_log) start = model_.today_log().parent_path();
      if (auto p = ask_open_file(this, "ログを選ぶ", {{"チャットログ", "*.html *.htm *.txt"}}, start))
        test_log(*p);
    });
  });
  row->addWidget(test_line, 1);
  row->addWidget(run_line);
  row->addWidget(run_today);
  row->addWidget(run_file);
  column->addLayout(row);
  test_result = new QPlainTextEdit(box);
  test_result->setReadOnly(true);
  test_result->setMinimumHeight(60);
  column->addWidget(test_result, 1);
  return box;
}

void TriggerWindow::reload() {
  // The edit outlives the list: found again by its trigger's id.
  std::optional<Trigger> pending, before;
  if (unsaved()) {
    pending = edited();
    before = shown_;
  }
  const TriggerSet& set = model_.set();
  list_ = set.triggers();
  if (pending) {
    // An index may have shifted through an import or a deletion, but the id stays with the
    // trigger: edited() copies it from shown_, and no field changes it. If the id is gone, the
    // edit is dropped with its trigger.
    const auto at =
        std::find_if(list_.begin(), list_.end(), [&](const Trigger& t) { return t.id == pending->id; });
    if (at == list_.end())
      pending.reset();
    else
      selected_ = static_cast<int>(at - list_.begin());
  }
  // With 3 triggers left, a selected_ of 4 becomes 2; with none left it becomes -1, which means no
  // selection.
  if (selected_ >= static_cast<int>(list_.size())) selected_ = static_cast<int>(list_.size()) - 1;
  if (selected_ < 0 && !list_.empty()) selected_ = 0;  // the editor shows something from the start
  // Clearing the tree and setting texts and boxes emit the same signals as a user's change.
  // Without the flag, on_item_changed() would store changes and ask for another redraw while this
  // one runs.
  filling_ = true;
  tree->clear();
  std::map<std::string, QTreeWidgetItem*> groups;
  QTreeWidgetItem* chosen = nullptr;
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const Trigger& t = list_[i];
    QTreeWidgetItem* parent = nullptr;
    if (!t.group.empty()) {
      // Looking up a new name inserts a null pointer, so the first trigger of a group creates its
      // row and later ones join it. Group rows therefore stand where their first trigger comes in
      // the list.
      auto& g = groups[t.group];
      if (!g) {
        g = new QTreeWidgetItem(tree, QStringList{qs(t.group)});
        // The -1 marks the row as a group wherever kIndexRole is read.
        g->setData(0, kIndexRole, -1);
        // The visible text changes when the user renames the row; this copy keeps the old name, by
        // which on_item_changed() finds the triggers to move.
        g->setData(0, kGroupRole, qs(t.group));
        g->setToolTip(0, QStringLiteral("ダブルクリックでグループ名を変更"));
        g->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        g->setExpanded(true);
      }
      parent = g;
    }
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    // list_ was copied from this same set above, so index i means the same trigger in both.
    const std::string& problem = set.problem(i);
    item->setText(0, qs(problem.empty() ? t.name : t.name + " (動きません)"));
    // The whole name, which a narrow list cuts short.
    item->setToolTip(0, plain_tooltip(qs(problem.empty() ? t.name : t.name + "\n" + problem)));
    item->setData(0, kIndexRole, static_cast<int>(i));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.enabled ? Qt::Checked : Qt::Unchecked);
    if (static_cast<int>(i) == selected_) chosen = item;
  }
  // A group's box: on when all of its triggers are, partly when some are.
  for (auto& [name, g] : groups) {
    // Two of three triggers on gives a partly checked box, none gives an empty one. A group row
    // exists only because a trigger needed it, so childCount() is at least 1.
    int on = 0;
    for (int c = 0; c < g->childCount(); ++c) on += g->child(c)->checkState(0) == Qt::Checked ? 1 : 0;
    g->setCheckState(0, on == 0 ? Qt::Unchecked : on == g->childCount() ? Qt::Checked : Qt::PartiallyChecked);
  }
  tree->expandAll();
  if (chosen) tree->setCurrentItem(chosen);
  filling_ = false;
  // Makes the newly stored trigger the baseline first. A pending edit is then laid over it without
  // touching shown_, so it still counts as unsaved.
  show_stored();
  if (pending) {
    // What the list changed of the stored trigger since, the edit takes.
    const Trigger& now = list_[static_cast<std::size_t>(selected_)];
    // If the name was being edited while the tree's box switched the trigger off, the edit keeps
    // its new name and takes the off state; otherwise saving it would switch the trigger on again.
    // The group is taken over only when the edit had not changed it itself.
    if (now.enabled != before->enabled) pending->enabled = now.enabled;
    if (now.group != before->group && pending->group == before->group) pending->group = now.group;
    fill_editor(*pending);
  }
  save_button->setEnabled(selected_ >= 0);
}

void TriggerWindow::reload_later() {
  // Runs once control is back in the event loop, after the item's signal has finished. With `this`
  // as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { contained([&] { reload(); }); });
}

// shown_ is set twice on purpose. The first gives edited() the parts that have no field, such as
// the id; the second takes in what the widgets trimmed, rounded or clamped. A stored 1.26 seconds
// becomes 1.3 in both shown_ and edited(), so merely opening a trigger does not count as an edit.
void TriggerWindow::show_stored() {
  shown_ = selected_ >= 0 ? list_[static_cast<std::size_t>(selected_)] : Trigger{};
  fill_editor(shown_);
  shown_ = edited();
  // Repeated after fill_editor()'s own call, because the stored problem is shown only when the
  // editor equals shown_, which holds only from here on.
  show_problem();
}

bool TriggerWindow::unsaved() const {
  return selected_ >= 0 && selected_ < static_cast<int>(list_.size()) && edited() != shown_;
}

// Moves the tree's highlight to selected_ without setting off the selection handler. The iterator
// also visits rows inside groups; group rows carry -1, and the test for selected_ >= 0 keeps them
// from matching when nothing is selected.
void TriggerWindow::mark_current() {
  filling_ = true;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kIndexRole).toInt() == selected_ && selected_ >= 0) {
      tree->setCurrentItem(*it);
      break;
    }
  filling_ = false;
}

// Returns true when the caller may go on, that is, when nothing was pending or the edit was saved
// or discarded. False means the user cancelled, and the edit is still in the editor.
bool TriggerWindow::settle_unsaved() {
  if (!unsaved()) return true;
  const Trigger now = edited();
  // With the name field cleared, the question uses the stored name so that it still says which
  // trigger is meant.
  const std::string name = now.name.empty() ? list_[static_cast<std::size_t>(selected_)].name : now.name;
  const UnsavedChoice choice =
      model_.ask_unsaved ? model_.ask_unsaved(name, this) : ask_trigger_unsaved(name, this);
  if (choice == UnsavedChoice::cancel) return false;
  if (choice == UnsavedChoice::save)
    save_edited();
  else
    show_stored();
  return true;
}

bool TriggerWindow::select(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) return false;
  if (index != selected_ && !settle_unsaved()) {
    // The click has already moved the highlight to the other row; put it back on the trigger that
    // stays in the editor.
    mark_current();
    return false;
  }
  // Selecting the current trigger again refreshes the editor only when that would not overwrite an
  // unsaved edit.
  if (index != selected_ || !unsaved()) {
    selected_ = index;
    show_stored();
  }
  mark_current();
  save_button->setEnabled(true);
  return true;
}

void TriggerWindow::fill_tab_combo(const std::string& key) {
  tab_combo->clear();
  tab_combo->addItem(QStringLiteral("(すべて)"), QString());
  // -1 means the key has not been found yet; an empty key is the first entry, all tabs.
  int at = key.empty() ? 0 : -1;
  if (model_.tab_names)
    for (const auto& [color, name] : model_.tab_names()) {
      // The first entry already covers these, so they would only appear as duplicates.
      if (color.empty() || color == "ALL") continue;
      if (color == key) at = tab_combo->count();
      tab_combo->addItem(qs(name), qs(color));
    }
  // With "(すべて)" and two named tabs the count is 3, so the extra entry lands at index 3. Since
  // edited() reads the key from the item's data, saving keeps a filter whose tab has no name.
  if (at < 0) {  // a colour no tab is named for: shown as its key
    at = tab_combo->count();
    tab_combo->addItem(qs(key), qs(key));
  }
  tab_combo->setCurrentIndex(at);
}

// Leaves shown_ alone, so that reload() can put a pending edit on top of the baseline. Setting the
// kind and the pattern triggers show_problem() halfway through; the call at the end replaces that
// with the result for the complete editor.
void TriggerWindow::fill_editor(const Trigger& t) {
  name_edit->setText(qs(t.name));
  group_edit->setText(qs(t.group));
  enabled_check->setChecked(t.enabled);
  kind_combo->setCurrentIndex(t.kind == Trigger::MatchKind::words ? 0 : 1);
  words_edit->setPlainText(join(t.words, "\n"));
  pattern_edit->setText(qs(t.pattern));
  fill_tab_combo(t.color_filter);
  character_edit->setText(qs(t.character_filter));
  show_box->setChecked(t.show.on);
  show_text->setText(qs(t.show.text));
  show_color->setText(qs(t.show.color));
  show_size->setValue(t.show.size);
  show_seconds->setValue(t.show.seconds);
  timer_box->setChecked(t.timer.on);
  timer_name->setText(qs(t.timer.name));
  timer_seconds->setValue(t.timer.seconds);
  timer_text->setText(qs(t.timer.text));
  timer_warn_before->setValue(t.timer.warn_before_seconds);
  timer_warn_text->setText(qs(t.timer.warn_text));
  timer_warn_sound->setText(qs(t.timer.warn_sound));
  // findData() gives -1 for a name not in the list; max() turns that into the first entry,
  // restart.
  timer_repeat->setCurrentIndex(
      std::max(0, timer_repeat->findData(qs(std::string(timer_repeat_name(t.timer.repeat))))));
  ends_timers_edit->setText(join(t.ends_timers, ", "));
  sound_box->setChecked(t.sound.on);
  sound_wav->setText(qs(t.sound.wav));
  speak_box->setChecked(t.speak.on);
  speak_text->setText(qs(t.speak.text));
  show_problem();
}

Trigger TriggerWindow::edited() const {
  Trigger t = shown_;  // what the editor has no field for
  t.name = us(name_edit->text().trimmed());
  t.group = us(group_edit->text().trimmed());
  t.enabled = enabled_check->isChecked();
  t.kind = kind_combo->currentIndex() == 0 ? Trigger::MatchKind::words : Trigger::MatchKind::regex;
  t.words = split_trimmed(words_edit->toPlainText(), '\n');
  // Not trimmed, unlike the name and the filters: a leading or trailing space is part of a regular
  // expression. The show, timer and speech texts are also kept as typed.
  t.pattern = us(pattern_edit->text());
  t.color_filter = us(tab_combo->currentData().toString());
  t.character_filter = us(character_edit->text().trimmed());
  t.show.on = show_box->isChecked();
  t.show.text = us(show_text->text());
  t.show.color = us(show_color->text().trimmed());
  t.show.size = show_size->value();
  t.show.seconds = show_seconds->value();
  t.timer.on = timer_box->isChecked();
  t.timer.name = us(timer_name->text().trimmed());
  t.timer.seconds = timer_seconds->value();
  t.timer.text = us(timer_text->text());
  t.timer.warn_before_seconds = timer_warn_before->value();
  t.timer.warn_text = us(timer_warn_text->text());
  t.timer.warn_sound = us(timer_warn_sound->text().trimmed());
  t.timer.repeat =
      timer_repeat_from_name(us(timer_repeat->currentData().toString())).value_or(TimerRepeat::restart);
  t.ends_timers = split_trimmed(ends_timers_edit->text(), ',');
  t.sound.on = sound_box->isChecked();
  t.sound.wav = us(sound_wav->text().trimmed());
  t.speak.on = speak_box->isChecked();
  t.speak.text = us(speak_text->text());
  return t;
}

// A pattern is checked as it is typed. The stored trigger's problem is used only if that finds
// nothing and the editor is unchanged, since it says nothing about text edited after the last
// save.
void TriggerWindow::show_problem() {
  std::string problem;
  if (kind_combo->currentIndex() == 1) problem = check_trigger_pattern(us(pattern_edit->text()));
  // What the engine says of the stored trigger, when the editor agrees with it.
  if (problem.empty() && selected_ >= 0 && selected_ < static_cast<int>(model_.set().size()) &&
      edited() == shown_)
    problem = model_.set().problem(static_cast<std::size_t>(selected_));
  problem_label->setText(problem.empty() ? QString() : qs("このままでは動きません: " + problem));
  problem_label->setVisible(!problem.empty());
}

// From inside the item's own signal: the list is drawn again only later,
// since that deletes the item.
void TriggerWindow::on_item_changed(QTreeWidgetItem* item) {
  if (filling_) return;
  const int index = item->data(0, kIndexRole).toInt();
  const bool on = item->checkState(0) == Qt::Checked;
  // Trigger rows are not editable, so a change on one can only be its box.
  if (index >= 0) {
    set_enabled(index, on);
    return;
  }
  const std::string group = us(item->data(0, kGroupRole).toString());
  const std::string text = us(item->text(0).trimmed());
  if (text != group) {
    rename_group(group, text);
    return;
  }
  // Clicking a partly checked box checks it fully, so a mixed group is switched on as a whole.
  set_group_enabled(group, item->checkState(0) != Qt::Unchecked);
}

void TriggerWindow::set_enabled(int index, bool on) {
  std::vector<Trigger> next = model_.set().triggers();
  if (index < 0 || index >= static_cast<int>(next.size())) return;
  // Nothing to store or redraw when the trigger already has this state.
  if (next[static_cast<std::size_t>(index)].enabled == on) return;
  next[static_cast<std::size_t>(index)].enabled = on;
  model_.store(std::move(next));
  reload_later();
}

void TriggerWindow::set_group_enabled(const std::string& group, bool on) {
  std::vector<Trigger> next = model_.set().triggers();
  bool changed = false;
  for (Trigger& t : next)
    if (t.group == group && t.enabled != on) {
      t.enabled = on;
      changed = true;
    }
  // Storing is skipped when no trigger differed, but the redraw below still happens.
  if (changed) model_.store(std::move(next));
  reload_later();  // also to show the box as its triggers have it
}

void TriggerWindow::rename_group(const std::string& from, const std::string& to) {
  std::vector<Trigger> next = model_.set().triggers();
  const std::string name = us(qs(to).trimmed());
  // Renaming to a name that another group already has merges the two, because reload() builds
  // group rows by name: after "a" becomes "b", the triggers of both stand under one row.
  if (!name.empty() && name != from) {
    for (Trigger& t : next)
      if (t.group == from) t.group = name;
    model_.store(std::move(next));
  }
  reload_later();  // an empty name goes back to the old one
}

void TriggerWindow::add_trigger() {
  // Must come before the triggers are copied: a save in here changes the set, and an earlier copy
  // would write the old trigger back.
  if (!settle_unsaved()) return;
  std::vector<Trigger> next = model_.set().triggers();
  Trigger t;
  // The clock supplies the starting number, and the existing triggers are passed along for the new
  // id to be chosen against.
  t.id = new_trigger_id(
      static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()), next);
  t.name = "新しいトリガー";
  // A new trigger joins the group of the one being edited, so it appears beside it.
  if (selected_ >= 0 && selected_ < static_cast<int>(next.size()))
    t.group = next[static_cast<std::size_t>(selected_)].group;
  t.enabled = false;  // nothing fires until it has words and is saved on
  t.show.on = true;
  t.show.text = "{0}";
  next.push_back(t);
  // Set before reload() so that the new trigger is the one opened. With 3 triggers before, this is
  // 3 while list_ still has 3, so unsaved() is false there and the old editor contents are not
  // carried over.
  selected_ = static_cast<int>(next.size()) - 1;
  model_.store(std::move(next));
  reload();
  name_edit->setFocus();
  name_edit->selectAll();
}

void TriggerWindow::save_edited() {
  if (selected_ < 0 || selected_ >= static_cast<int>(list_.size())) return;
  std::vector<Trigger> next = model_.set().triggers();
  next[static_cast<std::size_t>(selected_)] = edited();
  model_.store(std::move(next));
  // The editor still differs from the old baseline here, so reload() carries the edit across. If
  // the stored trigger now equals it, the new shown_ matches the editor and unsaved() turns false.
  reload();
  // A trigger that cannot work is stored all the same; only the message differs.
  if (model_.set_status) {
    const std::string& problem = model_.set().problem(static_cast<std::size_t>(selected_));
    model_.set_status(problem.empty() ? "トリガーを保存しました"
                                      : "トリガーを保存しました (このままでは動きません)");
  }
}

void TriggerWindow::delete_selected() {
  if (selected_ < 0 || selected_ >= static_cast<int>(list_.size())) return;
  // The stored name, not the one in the editor, which may have been changed without saving.
  const std::string name = list_[static_cast<std::size_t>(selected_)].name;
  const bool yes = model_.confirm_delete
                       ? model_.confirm_delete(name, this)
                       : ask_delete_confirmation("トリガーの削除", "「" + name + "」を削除しますか?", this);
  if (!yes) return;
  std::vector<Trigger> next = model_.set().triggers();
  next.erase(next.begin() + selected_);
  // Deleting index 2 of 3 selects 1; deleting index 0 of 3 keeps 0, now the next trigger; deleting
  // the only one gives -1. An unsaved edit of the deleted trigger goes too, as reload() no longer
  // finds its id.
  selected_ = std::min(selected_, static_cast<int>(next.size()) - 1);
  model_.store(std::move(next));
  reload();
}

void TriggerWindow::run_test(const LineSource& lines, bool any_colour) {
  // Tests what the editor shows, saved or not. The copy is switched on so that a disabled trigger
  // can be tried, and neither the stored set nor the editor changes.
  Trigger t = edited();
  t.enabled = true;
  if (any_colour) t.color_filter.clear();
  const TriggerSet one({t});
  // A trigger that cannot work is reported before any line is read; otherwise it would look like
  // one that just matched nothing.
  if (const std::string& problem = one.problem(0); !problem.empty()) {
    test_result->setPlainText(qs("このトリガーは動きません: " + problem));
    return;
  }
  const std::string character = model_.character ? model_.character() : std::string();
  std::string out;
  std::size_t seen = 0, matches = 0;
  std::vector<Firing> firings;
  const bool read = lines([&](const TriggerLogLine& line) {
    ++seen;
    if (one.match({line.shown, line.color, character, line.time}, firings) == 0) return;
    // Counting goes on past the limit while the text does not grow: with 620 matches, 500 are
    // listed and the heading still says 620.
    if (++matches > kMaxTestMatches) return;
    out += (line.time.empty() ? std::string() : line.time + " ") + line.shown + "\n";
    out += describe_firing(t, firings.front());
  });
  // When the source reports failure, matches gathered up to then are dropped rather than shown as
  // a full result.
  if (!read) {
    test_result->setPlainText(QStringLiteral("ログを読めませんでした"));
    return;
  }
  std::string head = std::to_string(seen) + " 行のうち " + std::to_string(matches) + " 件が一致しました";
  if (matches > kMaxTestMatches) head += " (最初の " + std::to_string(kMaxTestMatches) + " 件を示します)";
  if (any_colour) head += " (タブの条件は問わずに試しました)";
  test_result->setPlainText(qs(head + "\n" + out));
}

void TriggerWindow::test_pasted_line() {
  const std::string raw = us(test_line->text());
  std::optional<TriggerLogLine> line;
  if (model_.parse_line) line = model_.parse_line(raw);
  const bool parsed = line.has_value();
  // Text that does not parse as a log line is tried whole, with the other two fields empty. It
  // then has no colour to compare, so run_test() is told to ignore the tab condition, and the
  // result says so.
  if (!line) line = TriggerLogLine{"", "", raw};
  run_test(
      [&](const std::function<void(const TriggerLogLine&)>& each) {
        each(*line);
        return true;
      },
      !parsed);
}

void TriggerWindow::test_log(const std::filesystem::path& log) {
  if (!model_.read_log) return;
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined is reported as a missing
  // log.
  if (!std::filesystem::is_regular_file(log, ec)) {
    test_result->setPlainText(qs("ログがありません: " + path_to_utf8(log)));
    return;
  }
  // read_log's return value passes straight through as run_test()'s sign of whether the log could
  // be read.
  run_test([&](const std::function<void(const TriggerLogLine&)>& each) { return model_.read_log(log, each); },
           false);
}

void TriggerWindow::import_file() {
  const std::optional<std::filesystem::path> path =
      model_.ask_import_path ? model_.ask_import_path(this) : ask_trigger_import_path(this);
  if (!path) return;
  std::vector<Trigger> current = model_.set().triggers();
  ImportPlan plan = plan_import_file(current, *path);
  // An edit of a trigger the file would replace is settled first; any other
  // edit stays pending through the import.
  const bool replaces_edit =
      unsaved() && std::any_of(plan.items.begin(), plan.items.end(), [&](const auto& item) {
        return item.replaces && static_cast<int>(item.existing) == selected_;
      });
  if (replaces_edit) {
    if (!settle_unsaved()) return;
    // Saving in settle_unsaved() changes the stored triggers, so the plan made against the old
    // copy is made anew. Cancelling there ends the whole import.
    current = model_.set().triggers();
    plan = plan_import_file(current, *path);
  }
  if (!plan.error.empty()) {
    if (model_.set_status) model_.set_status("インポートできません: " + plan.error);
    return;
  }
  const std::optional<std::vector<bool>> chosen =
      model_.confirm_import ? model_.confirm_import(plan, this) : ask_trigger_import(plan, current, this);
  if (!chosen) return;
  // `current`, `plan` and `chosen` belong together: the plan's `existing` values are positions in
  // `current`, and chosen[i] decides on plan item i.
  model_.store(apply_import(current, plan, *chosen));
  reload();
  std::size_t taken = 0;
  for (bool b : *chosen) taken += b ? 1 : 0;
  if (model_.set_status) model_.set_status("トリガーを " + std::to_string(taken) + " 件取り込みました");
}

// A selected group stands for its triggers, and with nothing selected the whole list is taken.
// With rows 0 to 3, selecting trigger 1 and a group holding 2 and 3 gives 1, 2, 3 in list order; a
// trigger selected both directly and through its group is marked once. The copies come from list_,
// so unsaved edits are not exported.
std::vector<Trigger> TriggerWindow::chosen_for_export() const {
  std::vector<bool> take(list_.size(), false);
  bool any = false;
  for (QTreeWidgetItem* item : tree->selectedItems()) {
    auto mark = [&](QTreeWidgetItem* it) {
      const int i = it->data(0, kIndexRole).toInt();
      // The range check also passes over group rows, whose index is -1.
      if (i >= 0 && i < static_cast<int>(take.size())) take[static_cast<std::size_t>(i)] = any = true;
    };
    mark(item);
    for (int c = 0; c < item->childCount(); ++c) mark(item->child(c));
  }
  std::vector<Trigger> out;
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (!any || take[i]) out.push_back(list_[i]);
  return out;
}

void TriggerWindow::export_file() {
  const std::vector<Trigger> chosen = chosen_for_export();
  const std::optional<std::filesystem::path> path =
      model_.ask_export_path ? model_.ask_export_path(this) : ask_trigger_export_path(this);
  if (!path) return;
  // A failed write ends in the status line with the full path, while success names just the file
  // and the count.
  try {
    export_triggers(*path, chosen);
    if (model_.set_status)
      model_.set_status("トリガーを " + std::to_string(chosen.size()) +
                        " 件書き出しました: " + path_to_utf8(path->filename()));
  } catch (const std::exception&) {
    if (model_.set_status) model_.set_status("トリガーを書き出せませんでした: " + path_to_utf8(*path));
  }
}

}  // namespace zolva
