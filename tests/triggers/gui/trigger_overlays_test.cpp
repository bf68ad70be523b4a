// The two overlays as drawn: texts stacked with the newest at the bottom and
// fading out, timer bars in the warning colour inside their warning time.
#include "triggers/gui/trigger_overlays.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <string>
#include <utility>

namespace zolva::test {
namespace {

// The mean row of the pixels close to `color`, or -1 when there are none.
double mean_row_of(const QImage& image, QColor color) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 40 &&
          std::abs(c.green() - color.green()) < 40 && std::abs(c.blue() - color.blue()) < 40) {
        sum += y;
        ++n;
      }
    }
  return n ? sum / n : -1;
}

TEST(TriggerTextOverlayTest, NewestTextIsDrawnBelowTheOlderOnes) {
  TriggerTextOverlay overlay;
  overlay.resize(400, 200);
  overlay.add({"older", "#ff0000", 20, 0.0, 10.0});
  overlay.add({"newer", "#0000ff", 20, 1.0, 10.0});
  overlay.advance(2.0);
  const QImage image = overlay.grab().toImage();
  const double red = mean_row_of(image, Qt::red), blue = mean_row_of(image, Qt::blue);
  ASSERT_GE(red, 0);
  ASSERT_GE(blue, 0);
  EXPECT_GT(blue, red);
  EXPECT_GT(blue, 100);  // at the bottom of the window, not its top
}

// Where the window holds fewer texts than are shown, the oldest go whole
// rather than stay cut at the top edge.
TEST(TriggerTextOverlayTest, OnlyWholeTextsAreDrawnTheNewestAlways) {
  TriggerTextOverlay overlay;
  overlay.resize(400, 80);
  overlay.add({"older", "#ff0000", 30, 0.0, 10.0});
  overlay.add({"newer", "#0000ff", 30, 1.0, 10.0});
  overlay.advance(2.0);
  QImage image = overlay.grab().toImage();
  EXPECT_EQ(mean_row_of(image, Qt::red), -1);
  EXPECT_GE(mean_row_of(image, Qt::blue), 0);

  overlay.resize(400, 30);  // smaller than one text
  image = overlay.grab().toImage();
  EXPECT_GE(mean_row_of(image, Qt::blue), 0);
}

TEST(TriggerTextOverlayTest, TextsFadeInTheirLastSecondAndGoWhenTheirTimeIsOver) {
  struct Case {
    double shown_at, ends_at, now, opacity;
  } cases[] = {
      {0, 5, 1, 1.0},       // before the fade
      {0, 5, 4.5, 0.5},     // half way through the last second
      {0, 5, 5, 0.0},       // over
      {0, 0.5, 0.25, 0.5},  // shorter than the fade: fades all along
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_NEAR(TriggerTextOverlay::opacity_at({"x", "#ffffff", 20, c.shown_at, c.ends_at}, c.now), c.opacity,
                1e-9);
  }

  TriggerTextOverlay overlay;
  overlay.add({"a", "#ffffff", 20, 0, 3});
  overlay.add({"b", "#ffffff", 20, 0, 6});
  EXPECT_TRUE(overlay.advance(4));
  ASSERT_EQ(overlay.texts().size(), 1u);
  EXPECT_EQ(overlay.texts().front().text, "b");
  EXPECT_FALSE(overlay.advance(6));
  EXPECT_TRUE(overlay.texts().empty());

  // More than fit push the oldest out.
  for (std::size_t i = 0; i < TriggerTextOverlay::MAX_TEXTS + 2; ++i)
    overlay.add({std::to_string(i), "#ffffff", 20, 0, 60});
  EXPECT_EQ(overlay.texts().size(), TriggerTextOverlay::MAX_TEXTS);
  EXPECT_EQ(overlay.texts().front().text, "2");
  EXPECT_EQ(overlay.texts().back().text, std::to_string(TriggerTextOverlay::MAX_TEXTS + 1));
}

TEST(TimerOverlayTest, BarsInTheirWarningTimeAreDrawnInTheWarningColour) {
  TimerOverlay overlay;
  overlay.resize(300, 120);
  overlay.set_bars({{"soon", 3, 10, true}, {"later", 50, 60, false}});
  EXPECT_EQ(TimerOverlay::bar_color(overlay.bars()[0]), QColor(TimerOverlay::WARNING_COLOR));
  EXPECT_EQ(TimerOverlay::bar_color(overlay.bars()[1]), QColor(TimerOverlay::BAR_COLOR));
  const QImage image = overlay.grab().toImage();
  const double warn = mean_row_of(image, QColor(TimerOverlay::WARNING_COLOR));
  const double normal = mean_row_of(image, QColor(TimerOverlay::BAR_COLOR));
  ASSERT_GE(warn, 0);
  ASSERT_GE(normal, 0);
  EXPECT_LT(warn, normal);  // the first bar on top
}

TEST(TimerOverlayTest, RemainingTimeReadsAsAClock) {
  const std::pair<double, const char*> cases[] = {{0, "0:00"},  {0.2, "0:01"},     {9, "0:09"},
                                                  {65, "1:05"}, {3600, "1:00:00"}, {-3, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimerOverlay::remaining_text(seconds), text) << seconds;
}

TEST(TriggerOverlayTest, AdjustingGivesAFrameAndTakesItAway) {
  TriggerTextOverlay overlay;
  EXPECT_TRUE(overlay.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(overlay.windowFlags() & Qt::WindowStaysOnTopHint);
  overlay.set_adjusting(true);
  EXPECT_FALSE(overlay.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(overlay.windowFlags() & Qt::WindowStaysOnTopHint);
  overlay.set_adjusting(false);
  EXPECT_TRUE(overlay.windowFlags() & Qt::FramelessWindowHint);
}

}  // namespace
}  // namespace zolva::test
