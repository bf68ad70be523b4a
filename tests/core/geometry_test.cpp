#include "core/geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace zolva {
namespace {

TEST(GeometryTest, ParsesOnlyTheWholeFormAndRoundTrips) {
  struct Case {
    const char* text;
    std::optional<Geometry> want;
  };
  const Case cases[] = {
      {"1200x760+100+80", Geometry{1200, 760, 100, 80}},
      {"  800x600-8+0 \t", Geometry{800, 600, -8, 0}},
      {"800x600+-8+-8", std::nullopt},  // a plus sign before a minus
      {"800x600", std::nullopt},
      {"800x600+1", std::nullopt},
      {"800x600+1+2junk", std::nullopt},
      {"800X600+1+2", std::nullopt},
      {"x600+1+2", std::nullopt},
      {"99999999999x600+0+0", std::nullopt},
      {"1x1+2147483647-2147483648", Geometry{1, 1, 2147483647, -2147483647 - 1}},  // the int's whole range
      {"1x1+2147483648+0", std::nullopt},
      {"2147483648x1+0+0", std::nullopt},
      {"８００x６００+1+2", Geometry{800, 600, 1, 2}},  // full-width digits are digits
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_geometry_string(c.text), c.want) << c.text;
  }
  for (const Geometry g : {Geometry{1200, 760, 100, 80}, Geometry{310, 560, -1850, -3},
                           Geometry{0, 2147483647, -2147483647 - 1, 2147483647}}) {
    EXPECT_EQ(parse_geometry_string(format_geometry(g)), g) << format_geometry(g);
  }
  EXPECT_EQ(format_geometry({800, 600, -8, 0}), "800x600-8+0");
}

TEST(GeometryTest, VisibleOnlyWithEightyPixelsOnScreen) {
  const ScreenSize fhd{1920, 1080};
  const ScreenSize right{1920, 1080, 1920, 0};
  const ScreenSize above{1920, 1080, 0, -1080};
  struct Case {
    const char* text;
    std::optional<ScreenSize> screen;
    bool visible;
  };
  const Case cases[] = {
      {"800x600+1850+100", fhd, false},  // 1850 > 1920 - 80
      {"800x600+1840+100", fhd, true},
      {"800x600+0+0", fhd, true},
      {"70x70+0+0", fhd, false},  // right edge 70 < 80
      {"80x80+0+0", fhd, true},
      {"800x600+100+1001", fhd, false},  // below the bottom margin
      {"800x600+100+1000", fhd, true},
      {"800x600-721+0", fhd, false},  // right edge at 79
      {"800x600-720-520", fhd, true},
      {"800x600+2000+100", fhd, false},   // a monitor right of the primary one
      {"800x600+2000+100", right, true},  // ...seen on that monitor
      {"800x600+3770+100", right, false},
      {"800x600+1130+100", right, false},  // right edge 1930 < 1920 + 80
      {"800x600+1200+100", right, true},
      {"800x600+100-700", above, true},
      {"800x600+100-1700", above, false},
      {"0x600+0+0", fhd, false},
      {"800x600+5000+5000", std::nullopt, true},  // screen unknown
      {"800x600+-8+-8", fhd, false},              // does not parse
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry_text_is_visible(c.text, c.screen), c.visible) << c.text;
  }
}

// A stored size or place that the screen cannot hold is brought inside the
// area windows may take: the size shrinks to it, then the place moves in.
TEST(GeometryTest, FitsIntoTheAvailableArea) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const ScreenArea area{0, 40, 1920, 1000};  // a task bar above
  const struct {
    const char* name;
    Geometry stored, fitted;
  } cases[] = {
      {"fits: unchanged", {800, 600, 100, 80}, {800, 600, 100, 80}},
      {"absurd size", {99999, 99999, 0, 0}, {1920, 1000, 0, 40}},
      {"wider only", {5000, 600, 100, 80}, {1920, 600, 0, 80}},
      {"right edge past the screen", {800, 600, 1800, 80}, {800, 600, 1120, 80}},
      {"title bar above the area", {800, 600, 100, -300}, {800, 600, 100, 40}},
      {"left of the area", {800, 600, -500, 100}, {800, 600, 0, 100}},
      {"ends of an int", {kMax, kMax, kMin, kMax}, {1920, 1000, 0, 40}},
      {"exactly the area", {1920, 1000, 0, 40}, {1920, 1000, 0, 40}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_geometry_to_area(c.stored, area), c.fitted) << c.name;
  }
  // An area off the origin (a second screen's) keeps its own offsets.
  EXPECT_EQ(fit_geometry_to_area({3000, 3000, 0, 0}, {1920, 0, 1280, 1024}), (Geometry{1280, 1024, 1920, 0}));
  // No area known: as stored.
  EXPECT_EQ(fit_geometry_to_area({99999, 99999, 0, 0}, {}), (Geometry{99999, 99999, 0, 0}));
}

// The frame counts: a client of the area's own size would put the title bar
// or the foot of the window off the screen.
TEST(GeometryTest, FitsTheFrameIntoTheAreaToo) {
  const ScreenArea small{0, 0, 1280, 720};  // 1920x1080 at 150 %
  const FrameMargins frame{4, 30, 4, 4};
  const struct {
    const char* name;
    Geometry stored, fitted;
  } cases[] = {
      {"a default size meant for a larger screen", {980, 760, 0, 0}, {980, 686, 0, 0}},
      {"foot below the edge", {800, 600, 100, 200}, {800, 600, 100, 86}},
      {"right frame edge past the screen", {800, 600, 476, 0}, {800, 600, 472, 0}},
      {"wider and taller", {4000, 4000, 50, 50}, {1272, 686, 0, 0}},
      {"fits with its frame", {800, 600, 472, 86}, {800, 600, 472, 86}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_geometry_to_area(c.stored, small, frame), c.fitted) << c.name;
  }
  // A frame wider than the area leaves one pixel, never a negative size.
  EXPECT_EQ(fit_geometry_to_area({800, 600, 0, 0}, {0, 0, 100, 100}, {0, 200, 0, 0}),
            (Geometry{100, 1, 0, 0}));
}

TEST(GeometryTest, WithinAPixelInEachNumber) {
  const Geometry g{860, 560, 100, 80};
  EXPECT_TRUE(within_a_pixel(g, g));
  EXPECT_TRUE(within_a_pixel(g, {859, 561, 101, 79}));
  for (const Geometry off : {Geometry{858, 560, 100, 80}, Geometry{860, 562, 100, 80},
                             Geometry{860, 560, 98, 80}, Geometry{860, 560, 100, 82}})
    EXPECT_FALSE(within_a_pixel(g, off)) << format_geometry(off);
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_FALSE(within_a_pixel({kMax, 0, 0, 0}, {-kMax - 1, 0, 0, 0}));
}

TEST(GeometryTest, LeastSizeNeverExceedsTheArea) {
  const ScreenArea small{0, 0, 1280, 720};
  const FrameMargins frame{4, 30, 4, 4};
  const struct {
    const char* name;
    Size least;
    ScreenArea area;
    Size want;
  } cases[] = {
      {"fits", {980, 600}, small, {980, 600}},
      {"settings at 144 DPI", {1470, 1140}, small, {1272, 686}},
      {"taller only", {600, 900}, small, {600, 686}},
      {"no area known", {1470, 1140}, {}, {1470, 1140}},
      {"an area smaller than the frame", {300, 300}, {0, 0, 6, 20}, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(least_size_within(c.least, c.area, frame), c.want) << c.name;
  }
}

}  // namespace
}  // namespace zolva
