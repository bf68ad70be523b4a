#pragma once
// Window geometry texts ("1200x760+100+80": client size, then the signed
// offsets of the frame's top-left corner) and the test that keeps a stored
// place from opening a window where nobody can see it.
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

struct Geometry {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;

  bool operator==(const Geometry&) const = default;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
  // Where the screen starts on the desktop: a second monitor does not start
  // at the origin.
  int x = 0;
  int y = 0;
};

// The part of the screen that windows may take (the available geometry:
// without task bars and docks), in the coordinates of geometry texts.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The thickness of a window's frame on each side of its client area.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
};

// A window must keep this many pixels of itself on the screen.
inline constexpr int GEOMETRY_VISIBILITY_MARGIN = 80;

// Whole text after trimming must read W "x" H (+|-)X (+|-)Y; digits of any
// script count. Absent when it does not match or a number does not fit an int.
std::optional<Geometry> parse_geometry_string(std::string_view text);

// Each offset carries its sign: 800x600-8+0.
std::string format_geometry(const Geometry& g);

// Screen's top-left is (0, 0). Without a known screen size every geometry
// with a positive size counts as visible.
bool geometry_is_visible(const Geometry& g, std::optional<ScreenSize> screen);
bool geometry_text_is_visible(std::string_view text, std::optional<ScreenSize> screen);

// A size larger than the area shrinks to it and the place moves so the whole
// window, frame included, lies inside: a hand-edited 99999x99999 or a
// default size meant for a larger screen must not open a window too big to
// show or to move, with its title bar or its buttons off the screen. A
// window that fits stays where it is. An empty area changes nothing.
Geometry fit_geometry_to_area(const Geometry& g, const ScreenArea& area, const FrameMargins& frame = {});

// No more than a pixel apart in each number: at a fractional display scale a
// window reads back what it was given only to within a device pixel.
bool within_a_pixel(const Geometry& a, const Geometry& b);

// The least client size that the area can hold within the frame: the
// content's own least size where it fits, else what the area leaves (never
// below one pixel). An empty area changes nothing.
Size least_size_within(Size least, const ScreenArea& area, const FrameMargins& frame = {});

}  // namespace zolva
