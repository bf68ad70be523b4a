// The shared sub-window lifecycle, through the meter and contest windows:
// show keys, geometry, the close button and the reopening at start.
#include "app/gui/sub_windows.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "app/gui/app_fixture.h"

namespace zolva::test {
namespace {

struct Row {
  const char* name;
  QPointer<QWidget> App::*win;
  const char* title;
  const char* show_key;
  const char* geometry_key;
  QSize default_size;
};

const Row kRows[] = {
    {"meter", &App::meter_win, "計測画面", "show_meter_window", "meter_window_geometry", {900, 620}},
    {"contest",
     &App::abandon_win,
     "争奪戦補助",
     "show_abandon_window",
     "abandon_window_geometry",
     {980, 520}},
};

class SubWindowTest : public AppFixture {
 protected:
  void open(const Row& r) { (app.get()->*sub_window_of(r.win).open)(); }
  QWidget* win(const Row& r) { return (app.get()->*r.win).data(); }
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
    (a.*sub_window_of(r.win).close)();
    EXPECT_FALSE(win(r));
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SubWindowTest, ReopenAtStartInTheirPlaceAndStayOpenAcrossShutdown) {
  for (const Row& r : kRows)
    persist_config(Json{{r.show_key, true}, {r.geometry_key, std::string("640x560+40+50")}});
  App& a = start(load_config());
  a._restore_aux_window_visibility(load_config());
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
    a._restore_aux_window_visibility(load_config());
    for (const Row& r : kRows) win(r)->close();
    a._on_close();
  }
  app.reset();
  delete root.data();
  App& b = start(load_config());
  b._restore_aux_window_visibility(load_config());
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

}  // namespace
}  // namespace zolva::test
