// The shared sub-window lifecycle, through the meter, history and abandon windows:
// show keys, geometry, the close button and the reopening at start.
#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/app_fixture.h"
#include "core/gui/sub_window.h"
#include "desktop/gui/tray.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

struct Row {
  const char* name;
  const char* title;
  const char* show_key;
  const char* geometry_key;
  QSize default_size;
};

const Row kRows[] = {
    {"meter", "計測画面", "show_meter_window", "meter_window_geometry", {900, 620}},
    {"history", "計測履歴", "show_history_window", "history_window_geometry", {860, 560}},
    {"abandon", "争奪戦補助", "show_abandon_window", "abandon_window_geometry", {980, 520}},
};

class SubWindowTest : public AppFixture {
 protected:
  void open(const Row& r) { app->_open_sub_window(app->sub_window_titled(r.title)); }
  QWidget* win(const Row& r) { return probe(*app)._window_of(app->sub_window_titled(r.title)).data(); }
};

TEST_F(SubWindowTest, OpeningAndClosingStoreTheShowKey) {
  App& a = start();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    open(r);
    ASSERT_TRUE(win(r));
    EXPECT_EQ(win(r)->windowTitle().toStdString(), r.title);
    EXPECT_EQ(win(r)->size(), r.default_size);
    EXPECT_TRUE(win(r)->isVisible());
    EXPECT_EQ(stored()[r.show_key], true);

    // The close button goes through the close operation.
    QPointer<QWidget> first = win(r);
    first->close();
    EXPECT_FALSE(win(r));
    EXPECT_EQ(stored()[r.show_key], false);
    EXPECT_TRUE(stored()[r.geometry_key].is_string());

    open(r);
    persist_config(Json{{r.show_key, false}});
    open(r);  // already open: brought forward, key stored again, same window
    EXPECT_EQ(stored()[r.show_key], true);
    QPointer<QWidget> second = win(r);
    open(r);
    EXPECT_EQ(win(r), second.data());
    a._close_sub_window(a.sub_window_titled(r.title));
    EXPECT_FALSE(win(r));
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SubWindowTest, ReopenAtStartInTheirPlaceAndStayOpenAcrossShutdown) {
  for (const Row& r : kRows)
    persist_config(Json{{r.show_key, true}, {r.geometry_key, std::string("640x560+40+50")}});
  App& a = start(load_config());
  probe(a)._restore_aux_window_visibility(load_config());
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(win(r));
    EXPECT_EQ(App::_window_geometry_text(win(r)), "640x560+40+50");
    App::_apply_geometry_text(win(r), "700x580+60+70");
  }
  a._on_close();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(win(r));
    EXPECT_EQ(stored()[r.show_key], true);  // ended with it open: reopens next time
    EXPECT_EQ(stored()[r.geometry_key], "700x580+60+70");
  }
}

TEST_F(SubWindowTest, ClosedByHandStaysClosedAtTheNextStart) {
  for (const Row& r : kRows) persist_config(Json{{r.show_key, true}});
  {
    App& a = start(load_config());
    probe(a)._restore_aux_window_visibility(load_config());
    for (const Row& r : kRows) win(r)->close();
    a._on_close();
  }
  app.reset();
  delete root.data();
  App& b = start(load_config());
  probe(b)._restore_aux_window_visibility(load_config());
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(win(r));
    EXPECT_EQ(stored()[r.show_key], false);
  }
}

TEST_F(SubWindowTest, GeometryOffTheScreenIsNotApplied) {
  for (const Row& r : kRows) persist_config(Json{{r.geometry_key, std::string("640x430+99999+50")}});
  start();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    open(r);
    EXPECT_EQ(win(r)->size(), r.default_size);
  }
}

// Every row of the table, the settings dialog among them, gets the whole
// lifecycle from the table alone: a row that the menus, the close button or
// the overlay sync missed would fail here, not only in a window's own test.
TEST_F(SubWindowTest, EveryRowOpensClosesSyncsAndSitsInBothMenus) {
  App& a = start();
  a.overlay_var.set(true);
  a.alpha_var.set(0.5);
  std::vector<std::string> tray, popup;
  for (const MenuEntry& e : probe(a)._tray_menu_entries()) tray.push_back(e.text);
  for (const MenuEntry& e : probe(a)._popup_menu_entries()) popup.push_back(e.text);
  for (const SubWindow& row : a.sub_windows()) {
    const std::string title(row.title);
    SCOPED_TRACE(title);
    EXPECT_EQ(std::ranges::count(tray, std::string(row.menu_label)), 1);
    EXPECT_EQ(std::ranges::count(popup, std::string(row.menu_label)), 1);

    a._open_sub_window(row);
    QPointer<QWidget> w = probe(a)._window_of(row).data();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), title);
    EXPECT_TRUE(w->isVisible());
    // Overlay windows take the overlay opacity; the dialog stays opaque.
    EXPECT_NEAR(w->windowOpacity(), row.overlay ? 0.5 : 1.0, 0.01);  // kept in 8 bits
    w->close();                                                      // the close button
    EXPECT_FALSE(probe(a)._window_of(row).data());
    EXPECT_TRUE(stored()[std::string(row.geometry_key)].is_string());
  }
  EXPECT_EQ(tray.back(), "終了");
  EXPECT_EQ(popup.back(), "終了");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new window is its class and a row naming what it needs: the rest keeps
// its defaults, and the lifecycle comes from the row alone.
TEST_F(SubWindowTest, ARowNamingOnlyWhatItNeedsGetsTheLifecycle) {
  int refreshed = 0;
  QPointer<QWidget> owned;
  const SubWindow row{
      .title = "新しい画面",
      .geometry_key = "new_window_geometry",
      .show_key = "show_new_window",
      .default_width = 300,
      .default_height = 200,
      .win = &owned,
      .create = [] { return new QWidget; },
      .refresh = [&](bool) { ++refreshed; },
  };
  App& a = start();
  a._open_sub_window(row);
  QPointer<QWidget> w = owned;
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle().toStdString(), "新しい画面");
  EXPECT_EQ(w->size(), QSize(300, 200));
  EXPECT_EQ(stored()["show_new_window"], true);
  a._open_sub_window(row);  // brought forward, refreshed again
  EXPECT_EQ(owned.data(), w.data());
  EXPECT_EQ(refreshed, 2);

  a._close_sub_window(row);
  EXPECT_FALSE(owned);
  EXPECT_EQ(stored()["show_new_window"], false);
  EXPECT_TRUE(stored()["new_window_geometry"].is_string());

  a._toggle_sub_window(row);
  EXPECT_TRUE(owned);
  a._toggle_sub_window(row);
  EXPECT_FALSE(owned);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows come from several panels: each must be whole and none may take
// another's keys, names or window.
TEST_F(SubWindowTest, TheTableIsConsistent) {
  App& a = start();
  std::set<std::string_view> titles, keys, ops;
  std::set<const QPointer<QWidget>*> windows;
  int group = 0;
  for (const SubWindow& row : a.sub_windows()) {
    SCOPED_TRACE(std::string(row.title));
    EXPECT_TRUE(titles.insert(row.title).second);
    EXPECT_TRUE(keys.insert(row.geometry_key).second);
    EXPECT_TRUE(row.show_key.empty() || keys.insert(row.show_key).second);
    EXPECT_TRUE(row.win && windows.insert(row.win).second);
    EXPECT_TRUE(row.create && row.refresh);
    EXPECT_GT(row.default_width, 0);
    EXPECT_GT(row.default_height, 0);
    EXPECT_GE(row.menu_group, group);  // a separator between groups, so each group once
    group = row.menu_group;
    ASSERT_TRUE(row.open_op);
    for (const char* op : {row.toggle_op, row.open_op, row.sync_op}) {
      if (op) {
        EXPECT_TRUE(ops.insert(op).second) << op;
      }
    }
    // A window that reopens at start follows the switches and toggles from the tray.
    if (!row.show_key.empty()) {
      EXPECT_TRUE(row.toggle_op && row.sync_op && row.overlay);
    }
  }
}

TEST_F(SubWindowTest, ARowIsFoundByItsTitle) {
  App& a = start();
  for (const SubWindow& row : a.sub_windows()) EXPECT_EQ(&a.sub_window_titled(row.title), &row);
  EXPECT_THROW(a.sub_window_titled("no such window"), std::logic_error);
}

}  // namespace
}  // namespace zolva::test
