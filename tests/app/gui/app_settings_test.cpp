// The settings dialog through the application object: opening, the order and
// the stops of applying, closing and the folder pickers.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <array>
#include <type_traits>

#include "app/gui/app_fixture.h"
#include "app/gui/settings_dialog.h"
#include "app/path_text.h"
#include "core/failure_log.h"
#include "core/gui/status_label.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// Drives the dialog through the application object, so a test sees the widgets, the stored file,
// the signals and the recorded calls of the same apply.
class AppSettingsTest : public AppFixture {
 protected:
  // Returns null after recording a failure when no dialog opened. ASSERT_NE cannot be used here,
  // because it needs a function returning void.
  SettingsDialog* open_dialog() {
    probe(*app)._open_settings();
    auto* dlg = qobject_cast<SettingsDialog*>(app->settings_win.data());
    EXPECT_NE(dlg, nullptr);
    return dlg;
  }
  // Edits every setting away from its default; the folders as given.
  void edit_all(SettingsDialog* dlg, const std::string& log_dir, const std::string& install) {
    dlg->log_dir_edit->setText(QString::fromStdString(log_dir));
    dlg->zolva_dir_edit->setText(QString::fromStdString(install));
    // The slider counts thousandths: 500 is stored as 0.5, and 300 on the volume slider as 0.3.
    dlg->alpha_slider->setValue(500);
    dlg->hotkey_edits[0]->setText(QStringLiteral("Ctrl+Shift+P"));
    // Written in another order, case and separator on purpose; it has to be stored as
    // Ctrl+Shift+M.
    dlg->hotkey_edits[1]->setText(QStringLiteral("shift-ctrl-m"));
    dlg->hotkey_edits[2]->setText(QStringLiteral("  "));  // blank: the default, without a word
    dlg->meter_checks.at("elso")->setChecked(false);
    dlg->volume_slider->setValue(300);
    dlg->sound_checks.at("#ff64ff")->setChecked(true);
  }
  // canonical needs an existing folder, hence the creation first. It resolves links in the
  // temporary path, so that the result can be compared with the paths the application holds.
  fs::path folder(const std::string& name) {
    const fs::path p = prog_.path() / name;
    fs::create_directories(p);
    return fs::canonical(p);
  }
  // Keeps the order of the calls but drops the polling and statistics steps, which say nothing
  // about applying.
  std::vector<std::string> trace_of_settings() const {
    std::vector<std::string> names;
    for (const auto& [op, arg] : calls)
      if (op != "_poll_logged_in_character" && op != "_update_stats") names.push_back(op);
    return names;
  }
};

// The log folder is checked before anything is applied, the install folder only after the settings
// that do not depend on a folder. A bad install folder therefore leaves those settings applied and
// stored, while a bad log folder leaves everything as it was.
TEST_F(AppSettingsTest, ChecksThatStopApplyingLeaveTheDialogOpen) {
  struct Case {
    const char* name;
    std::string log_dir;  // "<logs>" stands for the followed folder
    std::string install;
    const char* status;
    bool earlier_steps_applied;
  };
  const Case cases[] = {
      {"empty log folder", "", "", "フォルダを入力してください", false},
      {"blank log folder", " \t ", "", "フォルダを入力してください", false},
      {"missing log folder", "no/such/folder", "", "有効なフォルダではありません", false},
      {"log folder is a file", "logs/x.txt", "", "有効なフォルダではありません", false},
      {"missing install folder", "<logs>", "no/such/install", "Zolvaインストールフォルダが無効です", true},
  };
  prog_.write("logs/x.txt", "x");
  const fs::path install = folder("install");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored before the start, so that the detector begins with a known folder and the checks
    // below can show that it was kept.
    persist_config(Json{{"zolva_install_dir", path_to_utf8(install)}});
    start(stored());
    ASSERT_EQ(app->character_detector.zolva_install_dir, install);
    const fs::path followed = app->reader->directory;
    const LogTailReader* reader_before = app->reader.get();
    SettingsDialog* dlg = open_dialog();
    // A text with a slash is taken relative to the program folder; the empty and the blank one are
    // typed as they stand.
    const std::string typed = c.log_dir == "<logs>" ? path_to_utf8(logs)
                              : c.log_dir.find('/') != std::string::npos
                                  ? path_to_utf8(prog_.path() / c.log_dir)
                                  : c.log_dir;
    edit_all(dlg, typed, c.install.empty() ? "" : path_to_utf8(prog_.path() / c.install));
    // Starting and opening may record calls too, and only those made by applying are compared.
    calls.clear();
    std::vector<std::string> told;
    // The lambda refers to a local of this pass, so the application object must be gone before the
    // pass ends, as it is below.
    QObject::connect(app.get(), &App::setting_changed,
                     [&told](std::string_view key) { told.emplace_back(key); });
    app->_apply_settings();
    // What was applied before the stop is told; nothing else.
    const std::vector<std::string> applied = {"overlay_alpha",    "overlay_hotkey",    "meter_hotkey",
                                              "meter_visibility", "tab_sound_enabled", "sound_volume"};
    EXPECT_EQ(told, c.earlier_steps_applied ? applied : std::vector<std::string>{});

    // The dialog stays the same object with the typed text in it, so the player can correct the
    // entry.
    EXPECT_EQ(app->status_var.get(), c.status);
    EXPECT_EQ(app->settings_win.data(), dlg);
    EXPECT_EQ(dlg->log_dir_edit->text().toStdString(), typed);
    // Neither the folders nor the meter window are touched.
    EXPECT_EQ(app->reader.get(), reader_before);
    EXPECT_EQ(app->reader->directory, followed);
    EXPECT_EQ(app->character_detector.zolva_install_dir, install);
    const Json cfg = stored();
    // The old folder stays stored even in the cases that left the install field empty, since
    // applying stopped before reaching it.
    EXPECT_EQ(cfg["zolva_install_dir"], path_to_utf8(install));
    EXPECT_FALSE(cfg.contains("log_dir"));
    std::vector<std::string> want_trace;
    if (c.earlier_steps_applied) {
      // The old hotkeys are released before the new ones are registered. Click-through is absent
      // because the overlay is off in these cases.
      want_trace = {"_unregister_global_hotkeys", "_register_global_hotkeys"};
      // Every window of the table that follows the switches, in its order.
      for (const SubWindow& row : app->sub_windows())
        if (row.sync_op) want_trace.push_back(row.sync_op);
      EXPECT_DOUBLE_EQ(app->alpha_var.get(), 0.5);
      EXPECT_EQ(app->desktop_panel.overlay_hotkey_cfg.label, "Ctrl+Shift+P");
      EXPECT_EQ(app->desktop_panel.meter_hotkey_cfg.label, "Ctrl+Shift+M");
      EXPECT_FALSE(app->_meter_visible("elso"));
      EXPECT_TRUE(app->settings.tab_sound_enabled.at("#ff64ff"));
      EXPECT_DOUBLE_EQ(app->settings.sound_volume, 0.3);
      EXPECT_EQ(cfg["overlay_alpha"], 0.5);
      EXPECT_EQ(cfg["overlay_hotkey"], "Ctrl+Shift+P");
      EXPECT_EQ(cfg["meter_hotkey"], "Ctrl+Shift+M");
      // The blank field is stored as the default. The key is not among those told above, because
      // the value in force did not change.
      EXPECT_EQ(cfg["reset_hotkey"], "Ctrl+Alt+R");
      EXPECT_EQ(cfg["meter_visibility"]["elso"], false);
      // The whole visibility table is written, including sections that were not edited.
      EXPECT_EQ(cfg["meter_visibility"]["rubicona"], true);
      EXPECT_EQ(cfg["tab_sound_enabled"]["#ff64ff"], true);
      EXPECT_EQ(cfg["sound_volume"], 0.3);
    } else {
      // These are the defaults: the edits remain in the widgets only.
      EXPECT_DOUBLE_EQ(app->alpha_var.get(), 0.82);
      EXPECT_EQ(app->desktop_panel.overlay_hotkey_cfg.label, "Ctrl+Alt+O");
      EXPECT_TRUE(app->_meter_visible("elso"));
      EXPECT_FALSE(app->settings.tab_sound_enabled.at("#ff64ff"));
      for (const char* key :
           {"overlay_alpha", "overlay_hotkey", "meter_visibility", "tab_sound_enabled", "sound_volume"})
        EXPECT_FALSE(cfg.contains(key)) << key;
    }
    EXPECT_EQ(trace_of_settings(), want_trace);
    // The application object goes before its root widget, in the same order as in the fixture's
    // destructor. root is a QPointer and turns null on deletion, so that destructor does not
    // delete it twice.
    app.reset();
    delete root.data();
    // Settings stored by one case would otherwise be read at the start of the next, where the
    // checks expect some keys to be absent.
    fs::remove(prog_.path() / "ZolvaLogViewer.config.json");
  }
}

TEST_F(AppSettingsTest, SuccessfulApplies) {
  const fs::path install = folder("install");
  const fs::path other = folder("other logs");
  // Gives the new folder a file with content, so that starting at its end differs from starting at
  // its beginning.
  prog_.write("other logs/ZolvaChatLog_2026_03_01.html", log_line(10, "#ffffff", "old line"));
  struct Case {
    const char* name;
    std::string log_dir;
    std::string install;
    bool overlay_on;
    bool follower_restarted;
  };
  // The first path leaves the folder and comes back, so it names the followed folder in other
  // words and must not restart the follower. The second has spaces around it that must be trimmed.
  // The third clears the install folder.
  const Case cases[] = {
      {"the followed folder as typed otherwise", path_to_utf8(logs) + "/../logs/", path_to_utf8(install),
       false, false},
      {"another folder", "  " + path_to_utf8(other) + "  ", path_to_utf8(install), false, true},
      {"no install folder, overlay on", path_to_utf8(logs), "   ", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_log("ZolvaChatLog_2026_03_01.html", log_line(5, "#ffffff", "hello"));
    persist_config(Json{{"zolva_install_dir", path_to_utf8(install)}, {"overlay", c.overlay_on}});
    start(stored());
    // The timers are stopped, so this one tick lets the follower run before the dialog opens.
    probe(*app)._tick();
    const LogTailReader* reader_before = app->reader.get();
    app->meter_panel.meter_win = new QWidget;  // stands for an open meter window
    SettingsDialog* dlg = open_dialog();
    // Becomes null when the dialog is really deleted, which the plain pointer could not show.
    QPointer<SettingsDialog> guard(dlg);
    edit_all(dlg, c.log_dir, c.install);
    calls.clear();
    std::vector<std::string> told;
    QObject::connect(app.get(), &App::setting_changed,
                     [&told](std::string_view key) { told.emplace_back(key); });
    app->_apply_settings();
    // Whoever reads a setting hears of each one that changed, once.
    std::vector<std::string> want_told;
    // Folders are told first, and only if they changed: retyping the same install folder is
    // silent. reset_hotkey is missing because its blank field gives the default already in force.
    if (c.follower_restarted) want_told.push_back("log_dir");
    if (c.install.find_first_not_of(' ') == std::string::npos) want_told.push_back("zolva_install_dir");
    for (const char* key : {"overlay_alpha", "overlay_hotkey", "meter_hotkey", "meter_visibility",
                            "tab_sound_enabled", "sound_volume"})
      want_told.push_back(key);
    EXPECT_EQ(told, want_told);

    const Json cfg = stored();
    std::vector<std::string> want_trace = {"_unregister_global_hotkeys", "_register_global_hotkeys"};
    // Only an overlay that is on needs its click-through set again.
    if (c.overlay_on) want_trace.push_back("_set_click_through");
    for (const SubWindow& row : app->sub_windows())
      if (row.sync_op) want_trace.push_back(row.sync_op);
    if (c.follower_restarted) {
      EXPECT_EQ(app->status_var.get(), "ログフォルダを設定: " + path_to_utf8(other));
      EXPECT_EQ(app->reader->directory, other);
      // Following starts at the end of that folder's newest file.
      ASSERT_TRUE(app->reader->file_path);
      // With the position at the file's size, "old line" is not read as new chat.
      EXPECT_EQ(app->reader->file_pos, fs::file_size(*app->reader->file_path));
      EXPECT_EQ(cfg["log_dir"], path_to_utf8(other));
      // The meter is reset only when another folder is followed.
      want_trace.push_back("meter.reset");
    } else {
      EXPECT_EQ(app->status_var.get(), "設定を保存しました");
      // The same reader object means that its position in the file was kept.
      EXPECT_EQ(app->reader.get(), reader_before);
      EXPECT_FALSE(cfg.contains("log_dir"));
    }
    // Rebuilt last, and only because a meter window is open.
    want_trace.push_back("_build_meter_window_contents");
    std::vector<std::string> got = trace_of_settings();
    // Removed wherever it occurs, so that the comparison does not depend on it.
    got.erase(std::remove(got.begin(), got.end(), "_refresh_abandon_status"), got.end());
    EXPECT_EQ(got, want_trace);
    if (c.install.find_first_not_of(' ') == std::string::npos) {
      // No folder is an empty optional in the detector but an empty string in the file, where the
      // key stays present.
      EXPECT_FALSE(app->character_detector.zolva_install_dir);
      EXPECT_EQ(cfg["zolva_install_dir"], "");
      probe(*app)._poll_logged_in_character();
      EXPECT_EQ(app->login_char_var.get(), "ログインキャラ: (設定なし)");
    } else {
      EXPECT_EQ(app->character_detector.zolva_install_dir, install);
      EXPECT_EQ(cfg["zolva_install_dir"], path_to_utf8(install));
    }
    EXPECT_EQ(cfg["meter_hotkey"], "Ctrl+Shift+M");
    EXPECT_EQ(cfg["reset_hotkey"], "Ctrl+Alt+R");
    EXPECT_EQ(cfg["overlay_alpha"], 0.5);
    // The dialog is gone and its geometry saved.
    EXPECT_EQ(app->settings_win.data(), nullptr);
    // The dialog is deleted through a posted event, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(cfg["settings_window_geometry"].is_string());
    // Created by this test without a parent, so the test has to delete it.
    delete app->meter_panel.meter_win.data();
    app.reset();
    delete root.data();
    fs::remove(prog_.path() / "ZolvaLogViewer.config.json");
  }
}

// A text that cannot be read is stored as its default, and the player is
// told which one became what: in the status line, in the dialog's own status
// line, and in the field, with the dialog left open.
TEST_F(AppSettingsTest, UnreadableHotkeyFallsBackAndSaysSo) {
  start();
  // Sets a hotkey other than the default, so that falling back to Ctrl+Alt+O can be told from
  // keeping the previous one.
  app->desktop_panel.overlay_hotkey_cfg = parse_hotkey("Ctrl+Shift+P", "Ctrl+Alt+O");
  SettingsDialog* dlg = open_dialog();
  EXPECT_EQ(dlg->hotkey_edits[0]->text(), QStringLiteral("Ctrl+Shift+P"));
  // One text has two main keys, the other a key that is not accepted; both fall back, each to the
  // default of its own action.
  dlg->hotkey_edits[0]->setText(QStringLiteral("Ctrl+Q+W"));
  dlg->hotkey_edits[1]->setText(QStringLiteral("Ctrl+Space"));
  app->_apply_settings();
  EXPECT_EQ(app->desktop_panel.overlay_hotkey_cfg.label, "Ctrl+Alt+O");
  EXPECT_EQ(stored()["overlay_hotkey"], "Ctrl+Alt+O");
  EXPECT_EQ(stored()["meter_hotkey"], "Ctrl+Alt+S");
  const std::string said =
      "ホットキーを読めず既定にしました: オーバーレイ 「Ctrl+Q+W」→ Ctrl+Alt+O / 計測開始/停止 "
      "「Ctrl+Space」→ Ctrl+Alt+S";
  EXPECT_EQ(app->status_var.get(), said);
  // The pointer is used below, so the test stops here if the dialog was closed.
  ASSERT_EQ(app->settings_win.data(), dlg);
  EXPECT_EQ(dlg->status_label->full_text().toStdString(), said);
  EXPECT_EQ(dlg->hotkey_edits[0]->text(), QStringLiteral("Ctrl+Alt+O"));
  EXPECT_EQ(dlg->hotkey_edits[1]->text(), QStringLiteral("Ctrl+Alt+S"));
  // Applied again as it now reads: saved and closed as usual.
  app->_apply_settings();
  // The fields now hold readable texts, so there is nothing left to report and the dialog closes.
  EXPECT_EQ(app->status_var.get(), "設定を保存しました");
  EXPECT_EQ(app->settings_win.data(), nullptr);
}

// Two actions on one combination: refused before anything is applied,
// naming the actions and the combination.
TEST_F(AppSettingsTest, IdenticalHotkeysAreRefused) {
  struct Case {
    // In the order of the fields: overlay, start/stop of the meter, reset.
    std::array<const char*, 3> texts;
    const char* said;
  };
  // Combinations are compared after parsing, so case, order and separator do not matter:
  // "alt+ctrl+p" equals "Ctrl+Alt+P". In the last case Ctrl+Q+W falls back to Ctrl+Alt+S, which
  // the overlay already has.
  const Case cases[] = {
      {{"Ctrl+Alt+O", "ctrl+alt+o", "Ctrl-Alt-O"},
       "ホットキーが重複しています: オーバーレイ と 計測開始/停止 と 計測リセット が Ctrl+Alt+O"},
      {{"Ctrl+Alt+P", "Ctrl+Alt+S", "alt+ctrl+p"},
       "ホットキーが重複しています: オーバーレイ と 計測リセット が Ctrl+Alt+P"},
      // A text that falls back may land on another's combination.
      {{"Ctrl+Alt+S", "Ctrl+Q+W", "Ctrl+Alt+R"},
       "ホットキーが重複しています: オーバーレイ と 計測開始/停止 が Ctrl+Alt+S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    start();
    SettingsDialog* dlg = open_dialog();
    for (int i = 0; i < 3; ++i) dlg->hotkey_edits[i]->setText(QString::fromUtf8(c.texts[i]));
    // A valid edit beside the clash, to show that it is held back as well.
    dlg->alpha_slider->setValue(500);
    calls.clear();
    app->_apply_settings();
    EXPECT_EQ(app->status_var.get(), c.said);
    EXPECT_EQ(dlg->status_label->full_text().toStdString(), c.said);
    EXPECT_EQ(app->settings_win.data(), dlg);
    EXPECT_EQ(app->desktop_panel.overlay_hotkey_cfg.label, "Ctrl+Alt+O");
    EXPECT_DOUBLE_EQ(app->alpha_var.get(), 0.82);
    EXPECT_FALSE(stored().contains("overlay_hotkey"));
    EXPECT_FALSE(stored().contains("overlay_alpha"));
    // Not even the registered hotkeys were released.
    EXPECT_EQ(trace_of_settings(), std::vector<std::string>{});
    app.reset();
    delete root.data();
  }
}

TEST_F(AppSettingsTest, OpeningAgainKeepsWhatWasTyped) {
  start();
  SettingsDialog* dlg = open_dialog();
  dlg->log_dir_edit->setText(QStringLiteral("typed but not applied"));
  dlg->alpha_slider->setValue(333);
  dlg->meter_checks.at("magic_eye")->setChecked(false);
  // Opening while the dialog exists must return the same object and must not fill the fields from
  // the settings again.
  probe(*app)._open_settings();
  EXPECT_EQ(app->settings_win.data(), dlg);
  EXPECT_EQ(dlg->log_dir_edit->text(), QStringLiteral("typed but not applied"));
  // 333 thousandths are shown as a whole percent.
  EXPECT_EQ(dlg->alpha_label->text(), QStringLiteral("33%"));
  EXPECT_FALSE(dlg->meter_checks.at("magic_eye")->isChecked());
  EXPECT_TRUE(app->_meter_visible("magic_eye"));  // nothing applied meanwhile
}

TEST_F(AppSettingsTest, SliderLabelsReadThePercentAtBothEnds) {
  start();
  SettingsDialog* dlg = open_dialog();
  struct Case {
    QSlider* slider;
    QLabel* label;
    const char* at_min;
    const char* at_max;
  };
  for (const Case& c : {Case{dlg->alpha_slider, dlg->alpha_label, "10%", "100%"},
                        Case{dlg->volume_slider, dlg->volume_label, "0%", "100%"}}) {
    // Both sliders open away from either end, at 82% and 10%, so each of these calls changes the
    // value and the label has to follow.
    c.slider->setValue(c.slider->minimum());
    EXPECT_EQ(c.label->text().toStdString(), c.at_min);
    c.slider->setValue(c.slider->maximum());
    EXPECT_EQ(c.label->text().toStdString(), c.at_max);
  }
  // The opening values: 0.82 and 0.1.
  app->_close_settings();
  // The sliders were left at their maximum; closing discards that, and a newly opened dialog reads
  // the settings again.
  dlg = open_dialog();
  EXPECT_EQ(dlg->alpha_label->text(), QStringLiteral("82%"));
  EXPECT_EQ(dlg->volume_label->text(), QStringLiteral("10%"));
}

TEST_F(AppSettingsTest, OpensWithTheCurrentSettings) {
  // Only one section and one colour are named, so the others show their defaults: sections on,
  // sounds off.
  Json cfg{{"meter_visibility", {{"kill_count", false}}},
           {"tab_sound_enabled", {{"#ff64ff", true}}},
           {"sound_volume", 0.45},
           {"tab_labels", {{"#ff64ff", "ささやき&雑談"}}}};
  start(cfg);
  SettingsDialog* dlg = open_dialog();
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("設定"));
  EXPECT_GE(dlg->minimumWidth(), 980);
  EXPECT_GE(dlg->minimumHeight(), 760);
  EXPECT_EQ(dlg->log_dir_edit->text().toStdString(), path_to_utf8(logs));
  EXPECT_EQ(dlg->zolva_dir_edit->text(), QString());
  EXPECT_EQ(dlg->volume_label->text(), QStringLiteral("45%"));
  // Sections in the table's order, three to a row.
  std::vector<std::string> sections;
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) {
    QCheckBox* box = dlg->meter_checks.at(std::string(key));
    sections.push_back(box->text().toStdString());
    EXPECT_EQ(box->isChecked(), key != "kill_count") << key;
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"経験値/ルーン/聖水", "魔法の目", "地図の切れ端", "討伐数",
                                                "聖水自動変換ログ", "ELSO", "ルビコナコア", "経験値グラフ"}));
  // Compares positions to see that the sections run from left to right.
  EXPECT_LT(dlg->meter_checks.at("basic_exp")->x(), dlg->meter_checks.at("magic_eye")->x());
  // One switch per sounding colour, labelled as its tab is now.
  EXPECT_EQ(dlg->sound_checks.size(), 8u);
  // A single & in a check box text marks a keyboard shortcut, so it is doubled to be shown as a
  // character.
  EXPECT_EQ(dlg->sound_checks.at("#ff64ff")->text(), QStringLiteral("ささやき&&雑談"));
  EXPECT_TRUE(dlg->sound_checks.at("#ff64ff")->isChecked());
  EXPECT_FALSE(dlg->sound_checks.at("#ffffff")->isChecked());
}

TEST_F(AppSettingsTest, CancelAndTheCloseButtonDiscardTheEdits) {
  start();
  for (bool by_close_button : {false, true}) {
    SettingsDialog* dlg = open_dialog();
    QPointer<SettingsDialog> guard(dlg);
    dlg->alpha_slider->setValue(200);
    // Moved so that the saved geometry can be recognised: it reads as width x height + left + top.
    dlg->move(40, 50);
    if (by_close_button) {
      dlg->close();
    } else {
      dlg->cancel_button->click();
    }
    EXPECT_EQ(app->settings_win.data(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_DOUBLE_EQ(app->alpha_var.get(), 0.82);
    // The geometry is saved even though the edits are thrown away.
    EXPECT_EQ(stored()["settings_window_geometry"], "980x760+40+50");
  }
  // Nothing to do without a dialog.
  app->_apply_settings();
  // Without a dialog these return quietly, and the status line keeps the text it had.
  app->_browse_log_dir();
  app->_close_settings();
  EXPECT_EQ(app->status_var.get(), "チャット表示: 通常");
}

TEST_F(AppSettingsTest, FolderPickersStartAtTheTypedFolder) {
  start();
  struct Case {
    void (App::*browse)();
    const char* title;
  };
  const Case cases[] = {{&App::_browse_log_dir, "ログフォルダを選択"},
                        {&App::_browse_zolva_dir, "Zolvaインストールフォルダを選択"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SettingsDialog* dlg = open_dialog();
    // Member function pointers can be compared, which picks the field belonging to the button
    // under test.
    QLineEdit* field = c.browse == &App::_browse_log_dir ? dlg->log_dir_edit : dlg->zolva_dir_edit;
    std::vector<std::pair<std::string, std::string>> asked;
    std::optional<std::string> answer = "/chosen/folder";
    // Takes the place of the folder window, records what it was asked and returns the prepared
    // answer; an empty optional stands for cancelling.
    app->folder_picker = [&](const std::string& title, const std::string& start) {
      asked.emplace_back(title, start);
      return answer;
    };
    field->setText(QStringLiteral("  /typed  "));
    (app.get()->*c.browse)();
    EXPECT_EQ(field->text(), QStringLiteral("/chosen/folder"));
    answer.reset();  // cancelled: the text stays
    field->setText(QString());
    (app.get()->*c.browse)();
    EXPECT_EQ(field->text(), QString());
    const std::string cwd = QDir::currentPath().toStdString();
    // The first start folder is the typed one with its spaces trimmed; with an empty field it is
    // the current working folder.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{c.title, "/typed"}, {c.title, cwd}}));
    app->_close_settings();
  }
}

// A full disk or a read-only file: saving the dialog is said to have failed,
// and what the player set is written with the next save (here the close),
// not lost to that save rewriting the file as read.
TEST_F(AppSettingsTest, AFailedSaveIsSaidAndItsValuesAreWrittenWithTheNextSave) {
  start();
  const fs::path cfg = get_config_path();
  // Written behind the running application's back: the value must survive the later save, which
  // has to merge with the file and not replace it.
  persist_config(Json{{"pad", 1}});
  const std::string before = read_file_bytes(cfg).value_or("<missing>");
  // Takes the write permission from everyone, so saving fails while reading still works.
  fs::permissions(cfg, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SettingsDialog* dlg = open_dialog();
  edit_all(dlg, path_to_utf8(logs), "");
  app->_apply_settings();
  EXPECT_EQ(app->status_var.get(), App::SAVE_FAILED_TEXT);
  EXPECT_EQ(read_file_bytes(cfg).value_or("<missing>"), before);
  EXPECT_EQ(app->desktop_panel.overlay_hotkey_cfg.label, "Ctrl+Shift+P");  // in force meanwhile
  // Open with the message, as for the other refusals.
  EXPECT_EQ(app->settings_win.data(), dlg);

  // Where the failure log cannot be written either, the status line does not send the player there.
  test::TempDir log_dir;
  // A folder with the log's name makes it impossible to open the log as a file.
  fs::create_directories(log_dir.path() / kFailureLogName);
  set_failure_log_dir(log_dir.path());
  // The values are still unsaved, so applying again tries once more and fails again.
  app->_apply_settings();
  set_failure_log_dir({});
  EXPECT_EQ(app->status_var.get(), App::SAVE_FAILED_NO_LOG_TEXT);
  EXPECT_EQ(app->settings_win.data(), dlg);

  // Writable again before closing, whose save must now carry the values that failed twice.
  fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::add);
  app->_on_close();
  Json stored_now = stored();
  EXPECT_EQ(stored_now["pad"], 1);
  EXPECT_EQ(stored_now["overlay_alpha"], 0.5);
  EXPECT_EQ(stored_now["overlay_hotkey"], "Ctrl+Shift+P");
  EXPECT_EQ(stored_now["meter_visibility"]["elso"], false);
  EXPECT_EQ(stored_now["tab_sound_enabled"]["#ff64ff"], true);
  EXPECT_EQ(stored_now["sound_volume"], 0.3);
}

// A folder whose name is not UTF-8 (the working folder the program was
// started in) shows garbled in the dialog and cannot be typed: it must not
// stop every other setting from being saved.
TEST_F(AppSettingsTest, AFollowedFolderWhoseNameIsNotTextLeavesTheOtherSettingsSavable) {
  // The bytes FF and FE never occur in UTF-8. The folder is replaced before start(), which hands
  // it to the application.
  logs = prog_.path() / "logs_\xff\xfe";
  fs::create_directories(logs);
  start();
  SettingsDialog* dlg = open_dialog();
  dlg->alpha_slider->setValue(500);
  app->_apply_settings();
  EXPECT_EQ(app->status_var.get(), "設定を保存しました");
  // The garbled text was not edited, so it is not taken for a new folder and the old one is still
  // followed.
  EXPECT_EQ(app->reader->directory, logs);
  EXPECT_EQ(stored()["overlay_alpha"], 0.5);
  EXPECT_FALSE(stored().contains("log_dir"));

  // Another folder typed in is taken as ever.
  const fs::path other = folder("other");
  // The successful apply closed the first dialog, so a new one is needed.
  dlg = open_dialog();
  dlg->log_dir_edit->setText(QString::fromStdString(path_to_utf8(other)));
  app->_apply_settings();
  EXPECT_EQ(app->reader->directory, other);
  EXPECT_EQ(stored()["log_dir"], path_to_utf8(other));
}

// Handed over by a later start, such a folder is refused with the reason, as
// at a first start, and the running copy keeps its folder.
TEST_F(AppSettingsTest, ALaterStartsFolderWhoseNameIsNotTextIsRefusedWithTheReason) {
  if (!std::is_same_v<fs::path::value_type, char>)
    GTEST_SKIP() << "file names here are UTF-16: every one is text";
  start();
  const fs::path odd = prog_.path() / "logs_\xff";
  fs::create_directories(odd);
  probe(*app)._on_second_start(odd);
  // The byte FF appears as U+FFFD, the bytes EF BF BD in UTF-8, so that the status line itself is
  // valid text.
  EXPECT_EQ(app->status_var.get(), "ログフォルダの名前が UTF-8 ではないため使えません: " +
                                       path_to_utf8(prog_.path()) + "/logs_\xef\xbf\xbd");
  EXPECT_EQ(app->reader->directory, logs);
  EXPECT_FALSE(stored().contains("log_dir"));
}

}  // namespace
}  // namespace zolva::test
