// The meter window through the application object: bound figures, section
// switches, rebuilds and its buttons.
#include "meter/gui/meter_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <set>

#include "app/gui/app_fixture.h"
#include "app/gui/top_area.h"
#include "meter/fake_clock.h"
#include "meter/history_view.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

constexpr const char* kToday = "ZolvaChatLog_2026_03_01.html";
constexpr const char* kHoly = "経験値100億が差引かれ、経験の聖水1個を獲得しました";

std::string line(int sec, const std::string& message) { return log_line(sec, "#ffffff", message); }

using Texts = std::set<std::string>;

// Every caption and every frame title the window shows now; the chart as
// "<its caption>".
Texts captions(const QWidget* w) {
  Texts out;
  if (w->findChild<QWidget*>(QStringLiteral("recent_chart")))
    out.insert(std::string("<") + RECENT_CHART_CAPTION + ">");
  // Figure labels have an object name and captions have none, so the unnamed labels inside a group
  // box are the captions.
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (l->objectName().isEmpty() && l->parentWidget()->inherits("QGroupBox"))
      out.insert(l->text().toStdString());
  // The brackets keep a frame's title apart from a row caption with the same words.
  for (const QGroupBox* g : w->findChildren<QGroupBox*>()) out.insert("[" + g->title().toStdString() + "]");
  return out;
}

// The full set with every section on. The switch tests subtract from it and compare for equality,
// so a caption added to the window must be added here too.
const Texts kAll = {
    "[基本計測]",
    "経験値",
    "経験値/時",
    "聖水/時",
    "ルーン経験値",
    "ルーン経験値/時",
    "討伐数",
    "討伐/時",
    "ELSO 総獲得",
    "ELSO/時",
    "計測時間",
    "[追加計測]",
    "地図切れ端 総数",
    "魔法の目 残り",
    "ルビコナコア粉 総数",
    "ルビコナコア粉/時",
    "ルビコナコア結晶 総数",
    "ルビコナコア結晶/時",
    "[内訳]",
    "[地図切れ端]",
    "[ELSO]",
    "[聖水自動変換ログ]",
    "<経験値/時 (直近60分)>",
};

class MeterWindowTest : public AppFixture {
 protected:
  // Replaces the clock once the application is built, so measured time moves only when a test
  // advances it.
  App& start(Json cfg = Json::object()) {
    App& a = AppFixture::start(std::move(cfg));
    a.monotonic_clock = clock.fn();
    return a;
  }
  // Gives null while no meter window is open; figure() needs an open one.
  MeterWindow* window() { return dynamic_cast<MeterWindow*>(app->meter_panel.meter_win.data()); }
  std::string figure(const char* name) {
    const QLabel* l = window()->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label gives a text of its own, so it can't be confused with a label that is empty.
    return l ? l->text().toStdString() : "<none>";
  }
  FakeClock clock;
};

TEST_F(MeterWindowTest, FiguresSurviveCloseAndReopenAndFollowTheTick) {
  write_log(kToday, "");
  App& a = start();
  // The empty log is read once before the meter starts, so the lines appended later are the first
  // it counts.
  probe(a)._tick();
  a._toggle_meter();
  append_log(kToday,
             line(1, "経験値が 5,000 上がりました") + line(2, "[ELSO 1,000ポイント]を[3]個獲得しました"));
  clock.advance(2.0);
  probe(a)._tick();
  probe(a)._open_meter_window();
  ASSERT_TRUE(window());
  EXPECT_EQ(figure("exp_total_var"), "5,000");
  // Three items of 1,000 points make 3,000, while the breakdown counts the log line as one entry.
  EXPECT_EQ(figure("elso_total_var"), "3,000");
  EXPECT_EQ(figure("elapsed_var"), "00:00:02");
  EXPECT_EQ(figure("meter_elso_breakdown_var"), "3,000Elso: 1件");
  EXPECT_EQ(figure("meter_fragment_breakdown_var"), "(まだありません)");

  probe(a)._close_meter_window();
  append_log(kToday, line(3, "経験値が 7,000 上がりました"));
  clock.advance(1.0);
  probe(a)._tick();  // closed: the figures go on
  probe(a)._open_meter_window();
  // 5,000 from before the close and 7,000 from after it. The kill count is 2, one for each
  // experience line, and the ELSO line adds none.
  EXPECT_EQ(figure("exp_total_var"), "12,000");
  EXPECT_EQ(figure("kill_total_var"), "2");
  EXPECT_EQ(figure("elapsed_var"), "00:00:03");

  clock.advance(1.0);
  probe(a)._tick();  // open: the labels follow each refresh
  EXPECT_EQ(figure("elapsed_var"), "00:00:04");
  // Compared with the panel's own text, because the point is that the label follows it, whatever
  // the figure is.
  EXPECT_EQ(figure("holy_h_var"), a.meter_panel.texts["holy_h_var"]);
}

// The live chart marks its minutes back from now and says so while it has
// nothing to draw.
TEST_F(MeterWindowTest, TheLiveChartIsMarkedAndSaysWhenItHasNothing) {
  write_log(kToday, "");
  App& a = start();
  probe(a)._tick();
  probe(a)._open_meter_window();
  ASSERT_TRUE(window() && window()->chart);
  // The pointer is kept across the ticks, so the open window must update this chart in place and
  // not replace it.
  const SessionChart* chart = window()->chart;
  EXPECT_TRUE(chart->shows_empty_text());
  a._toggle_meter();
  append_log(kToday, line(1, "経験値が 5,000 上がりました"));
  clock.advance(2.0);
  probe(a)._tick();
  EXPECT_FALSE(chart->shows_empty_text());
  // One value for each of the last 60 minutes, though the meter has run for only two seconds.
  ASSERT_EQ(chart->values().size(), 60u);
  EXPECT_EQ(chart->marks(), minutes_back_marks(60));
}

// The largest glyph a label draws, in pixels: Japanese in a figure falls
// back to another font at the figure's size.
double largest_glyph(const QLabel* l) {
  // The text is laid out again with the label's font, because the glyph runs name the fonts really
  // used, fallbacks included. A layout has no runs until a line has been created between
  // beginLayout and endLayout.
  QTextLayout layout(l->text(), l->font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  double px = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) px = std::max(px, run.rawFont().pixelSize());
  return px;
}

// "聖水/時 0.00" is drawn like every other figure and caption: no larger, and
// in a row no taller.
TEST_F(MeterWindowTest, EveryFigureRowIsDrawnAtOneSize) {
  start();
  probe(*app)._open_meter_window();
  // Heights are settled only after the window is shown and its pending layout events have been
  // handled.
  window()->show();
  QCoreApplication::processEvents();
  // The frame of the basic figures is reached as the parent of one of its labels.
  const auto* basic = window()->findChild<QLabel*>(QStringLiteral("holy_h_var"))->parentWidget();
  std::set<double> glyphs;
  std::map<int, std::string> heights;  // height -> the rows of that height
  for (const QLabel* l : basic->findChildren<QLabel*>()) {
    glyphs.insert(largest_glyph(l));
    // Only the named figure labels are measured for height. Their names are collected so that a
    // failure prints which rows differ.
    if (!l->objectName().isEmpty()) heights[l->height()] += l->objectName().toStdString() + " ";
  }
  EXPECT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(heights.size(), 1u) << ::testing::PrintToString(heights);
}

TEST_F(MeterWindowTest, SectionSwitchesRemoveExactlyTheirRows) {
  struct Case {
    const char* off;
    Texts gone;
  };
  // Each case lists everything one switch takes away. A caption may stand in two cases: the kill
  // rows go with their own switch and also with the whole basic frame.
  const Case cases[] = {
      {"basic_exp",
       {"[基本計測]", "経験値", "経験値/時", "聖水/時", "ルーン経験値", "ルーン経験値/時", "討伐数",
        "討伐/時", "ELSO 総獲得", "ELSO/時", "計測時間"}},
      {"magic_eye", {"魔法の目 残り"}},
      {"map_fragment", {"地図切れ端 総数", "[地図切れ端]"}},
      {"kill_count", {"討伐数", "討伐/時"}},
      {"holy_water_logs", {"[聖水自動変換ログ]"}},
      {"elso", {"ELSO 総獲得", "ELSO/時", "[ELSO]"}},
      {"rubicona",
       {"ルビコナコア粉 総数", "ルビコナコア粉/時", "ルビコナコア結晶 総数", "ルビコナコア結晶/時"}},
      {"recent_chart", {"<経験値/時 (直近60分)>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    // Only the tested switch is in the settings; the others are absent and count as on.
    App& a = start(Json{{"meter_visibility", Json{{c.off, false}}}});
    probe(a)._open_meter_window();
    Texts expected;
    for (const std::string& t : kAll)
      if (!c.gone.contains(t)) expected.insert(t);
    EXPECT_EQ(captions(window()), expected);
    // The fixture holds one application at a time, so this one and its root widget are taken down
    // before the next case starts another.
    app.reset();
    delete root.data();
  }
}

TEST_F(MeterWindowTest, EverySwitchOffLeavesTheEmptyExtraFrameAndTheRows) {
  Json off = Json::object();
  // The keys come from the table of labels, so a switch added there is covered without a change
  // here.
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) off[std::string(key)] = false;
  App& a = start(Json{{"meter_visibility", off}});
  probe(a)._open_meter_window();
  // The extra frame stays although all its rows are gone, and the buttons and check boxes below
  // belong to no section.
  EXPECT_EQ(captions(window()), Texts{"[追加計測]"});
  EXPECT_TRUE(window()->meter_button);
  EXPECT_TRUE(window()->reset_button);
  EXPECT_TRUE(window()->topmost_check);
  EXPECT_TRUE(window()->overlay_check);
  EXPECT_EQ(figure("meter_state_var"), "計測: 停止中");
}

TEST_F(MeterWindowTest, ALoneElsoCardTakesTheFirstColumn) {
  // With the other two cards switched off, the ELSO card must move up to column 0 instead of
  // leaving a gap.
  App& a = start(Json{{"meter_visibility", Json{{"map_fragment", false}, {"holy_water_logs", false}}}});
  probe(a)._open_meter_window();
  QGroupBox* card = nullptr;
  for (QGroupBox* g : window()->findChildren<QGroupBox*>())
    if (g->title() == QStringLiteral("ELSO")) card = g;
  ASSERT_TRUE(card);
  auto* grid = qobject_cast<QGridLayout*>(card->parentWidget()->layout());
  ASSERT_TRUE(grid);
  int row = -1, col = -1, rs = 0, cs = 0;
  grid->getItemPosition(grid->indexOf(card), &row, &col, &rs, &cs);
  EXPECT_EQ(col, 0);
  // The grid holds this card alone, so the hidden cards leave no empty items behind.
  EXPECT_EQ(grid->count(), 1);
}

TEST_F(MeterWindowTest, RebuildShowsAChangedSwitchAndKeepsThePlace) {
  App& a = start();
  probe(a)._open_meter_window();
  // The text is width x height + x + y. A place set by hand shows whether the rebuild resets it.
  App::_apply_geometry_text(a.meter_panel.meter_win, "700x560+30+40");
  ASSERT_TRUE(captions(window()).contains("ルビコナコア粉 総数"));
  a.settings.meter_visibility["rubicona"] = false;
  probe(a)._open_meter_window();  // open again: brought forward and rebuilt
  // Carries out pending deleteLater calls at once, since no event loop runs here to do it before
  // the window is searched.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(captions(window()).contains("ルビコナコア粉 総数"));
  EXPECT_EQ(App::_window_geometry_text(a.meter_panel.meter_win), "700x560+30+40");
  EXPECT_TRUE(window()->meter_button->isVisible());  // the new contents are shown

  a.settings.meter_visibility["rubicona"] = true;
  a.settings.meter_visibility["magic_eye"] = false;
  // This path rebuilds the open window directly, without going through opening it again.
  a._build_meter_window_contents(a.meter_panel.meter_win);  // as the settings dialog does
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const Texts now = captions(window());
  EXPECT_TRUE(now.contains("ルビコナコア粉 総数"));
  EXPECT_FALSE(now.contains("魔法の目 残り"));
  // The rebuilt labels show the figures as they were and follow the next refresh.
  EXPECT_EQ(figure("exp_total_var"), a.meter_panel.texts["exp_total_var"]);
  // A changed copy is handed to the window, so 42 can appear only if show_figures writes to the
  // labels of the new contents.
  MeterFigures next = a.meter_panel.texts;
  next["exp_total_var"] = "42";
  window()->show_figures(next);
  EXPECT_EQ(figure("exp_total_var"), "42");
}

TEST_F(MeterWindowTest, ButtonsDriveTheMeterAndTheSharedSwitches) {
  App& a = start();
  probe(a)._open_meter_window();
  MeterWindow* w = window();
  EXPECT_EQ(w->meter_button->text().toStdString(), "計測開始");
  w->meter_button->click();
  EXPECT_TRUE(probe(a)._meter_running());
  EXPECT_EQ(w->meter_button->text().toStdString(), "計測停止");
  EXPECT_EQ(figure("meter_state_var"), "計測: 実行中");
  EXPECT_EQ(a.status_var.get(), "計測を開始しました");

  clock.advance(5.0);
  probe(a)._update_stats();
  EXPECT_EQ(figure("elapsed_var"), "00:00:05");
  // A reset also stops the meter: the time returns to zero and the button offers the start again.
  w->reset_button->click();
  EXPECT_EQ(a.status_var.get(), "計測をリセットしました");
  EXPECT_EQ(figure("elapsed_var"), "00:00:00");
  EXPECT_EQ(w->meter_button->text().toStdString(), "計測開始");

  // One click must reach three places: the shared variable, the stored settings and the check box
  // in the main window.
  w->topmost_check->click();
  EXPECT_TRUE(a.topmost_var.get());
  EXPECT_EQ(stored()["topmost"], true);
  EXPECT_TRUE(a.top_area->topmost_check->isChecked());  // one switch, every window
  w->overlay_check->click();
  // Compared with the variable and not with a fixed true, so the check is about the boxes
  // agreeing, whichever state the overlay ended in.
  EXPECT_EQ(w->overlay_check->isChecked(), a.overlay_var.get());
  EXPECT_EQ(a.top_area->overlay_check->isChecked(), a.overlay_var.get());
  EXPECT_TRUE(a.status_var.get().starts_with("オーバーレイ"));
}

TEST_F(MeterWindowTest, HolyWaterRecordShowsPlainTextWhileItsCardExists) {
  write_log(kToday, "");
  App& a = start();
  probe(a)._tick();
  probe(a)._open_meter_window();
  EXPECT_EQ(figure("holy_water_logs"), "(まだありません)");
  a._toggle_meter();
  // The log file holds HTML, so the tag is written escaped and must come out as the literal
  // characters <b>.
  append_log(kToday, line(1, kHoly) + line(2, std::string("&lt;b&gt;") + kHoly));
  clock.advance(1.0);
  probe(a)._tick();
  // The two lines as the all-lines tab shows them, the second with its "<b>".
  const std::string all = pane("ALL");
  // Finds the second newline from the end, so that what follows it is the last two lines: in
  // "a\nb\nc" the newlines are at 1 and 3, cut is 1, and the rest is "b\nc".
  const std::size_t cut = all.rfind('\n', all.rfind('\n') - 1);
  ASSERT_NE(all.find("<b>"), std::string::npos);
  EXPECT_EQ(figure("holy_water_logs"), all.substr(cut + 1));
  // Chat text is never markup: every label of the window is plain text.
  for (const QLabel* l : window()->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);

  // Once the card is switched off its label no longer exists, and the next tick must cope with a
  // figure that has nowhere to go.
  a.settings.meter_visibility["holy_water_logs"] = false;
  a._build_meter_window_contents(a.meter_panel.meter_win);
  EXPECT_EQ(figure("holy_water_logs"), "<none>");
  probe(a)._tick();  // nothing to fill, nothing fails
}

}  // namespace
}  // namespace zolva::test
