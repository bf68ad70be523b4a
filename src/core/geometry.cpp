/*
 * Converts window geometry between text and numbers, and tests or adjusts it against a screen.
 * Parsing walks one shared index through the trimmed text, and each reader starts where the last
 * one stopped. The fitting functions share one calculation of the space a frame leaves for the
 * client. Sums and differences of coordinates are taken in 64 bits, since stored numbers may lie
 * anywhere in the range of an int.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/unicode.h"

namespace zolva {

namespace {

// Reads one or more decimal digits at s[i]; absent when none or past limit.
std::optional<std::int64_t> read_digits(std::string_view s, std::size_t& i,
                                        std::int64_t limit = std::numeric_limits<int>::max()) {
  std::int64_t value = 0;
  bool any = false;
  while (i < s.size()) {
    std::size_t next = i;
    const int d = digit_value(next_code_point(s, next));
    if (d < 0) break;
    value = value * 10 + d;
    // Checking after each digit keeps the value small enough that the next multiplication by ten
    // cannot overflow, however long the text. With the default limit, 2147483648 is refused at its
    // last digit.
    if (value > limit) return std::nullopt;
    any = true;
    i = next;
  }
  if (!any) return std::nullopt;
  return value;
}

std::optional<int> read_signed(std::string_view s, std::size_t& i) {
  if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return std::nullopt;
  const bool negative = s[i] == '-';
  ++i;
  // The most negative int has no positive counterpart, yet format_geometry writes it.
  const std::int64_t max = std::numeric_limits<int>::max();
  // The wider limit lets "-2147483648" through: its digits are read as a positive 64-bit number
  // and negated before the cast.
  const auto v = read_digits(s, i, negative ? max + 1 : max);
  if (!v) return std::nullopt;
  return static_cast<int>(negative ? -*v : *v);
}

// What the area leaves for the client between the frame's two sides, in 64
// bits: offsets and sizes may each be near the ends of an int.
std::int64_t room(int length, int before, int after) {
  // A length of 800 with margins of 8 and 8 leaves 784. Negative margins count as zero, and the
  // result is at least 1 even when the frame fills the area.
  return std::max<std::int64_t>(1, std::int64_t{length} - std::max(0, before) - std::max(0, after));
}

}  // namespace

std::optional<Geometry> parse_geometry_string(std::string_view text) {
  const std::string_view s = trim(text);
  std::size_t i = 0;
  Geometry g;
  const auto w = read_digits(s, i);
  if (!w || i >= s.size() || s[i] != 'x') return std::nullopt;
  ++i;
  const auto h = read_digits(s, i);
  if (!h) return std::nullopt;
  const auto x = read_signed(s, i);
  if (!x) return std::nullopt;
  const auto y = read_signed(s, i);
  // Text left over after the second offset makes the whole geometry invalid.
  if (!y || i != s.size()) return std::nullopt;
  g.width = static_cast<int>(*w);
  g.height = static_cast<int>(*h);
  g.x = *x;
  g.y = *y;
  return g;
}

std::string format_geometry(const Geometry& g) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%dx%d%+d%+d", g.width, g.height, g.x, g.y);
  return buf;
}

bool geometry_is_visible(const Geometry& g, std::optional<ScreenSize> screen) {
  // A window without an area can never be seen, whatever the screen.
  if (g.width <= 0 || g.height <= 0) return false;
  if (!screen) return true;
  const std::int64_t m = GEOMETRY_VISIBILITY_MARGIN;
  const std::int64_t x = std::int64_t{g.x} - screen->x, y = std::int64_t{g.y} - screen->y;
  // On a screen 1920 wide starting at 0, an x of 1840 still passes and 1841 does not. The next
  // test handles the other side: a width of 800 passes at -720 but not at -721.
  if (x > screen->width - m || y > screen->height - m) return false;
  if (x + g.width < m || y + g.height < m) return false;
  return true;
}

bool geometry_text_is_visible(std::string_view text, std::optional<ScreenSize> screen) {
  const auto g = parse_geometry_string(text);
  return g && geometry_is_visible(*g, screen);
}

Geometry fit_geometry_to_area(const Geometry& g, const ScreenArea& area, const FrameMargins& frame) {
  if (area.width <= 0 || area.height <= 0) return g;
  Geometry fit = g;
  fit.width = static_cast<int>(std::min<std::int64_t>(g.width, room(area.width, frame.left, frame.right)));
  fit.height = static_cast<int>(std::min<std::int64_t>(g.height, room(area.height, frame.top, frame.bottom)));
  // The offsets place the frame's corner; the frame is the client and its margins.
  const auto place = [](int at, std::int64_t size, int start, int length) {
    // For an area 1920 wide starting at 0 and a frame 816 wide, the last start is 1104, so 1500
    // moves to 1104. When the frame exceeds the area, the maximum below keeps the clamp's bounds
    // in order and pins the window to the area's start.
    const std::int64_t last = std::int64_t{start} + length - size;
    return static_cast<int>(std::clamp<std::int64_t>(at, start, std::max<std::int64_t>(start, last)));
  };
  // Uses the width already shrunk, so the size must be settled before the place.
  const std::int64_t frame_width =
      std::int64_t{fit.width} + std::max(0, frame.left) + std::max(0, frame.right);
  const std::int64_t frame_height =
      std::int64_t{fit.height} + std::max(0, frame.top) + std::max(0, frame.bottom);
  fit.x = place(g.x, frame_width, area.x, area.width);
  fit.y = place(g.y, frame_height, area.y, area.height);
  return fit;
}

bool within_a_pixel(const Geometry& a, const Geometry& b) {
  const auto near = [](int p, int q) { return std::int64_t{p} - q >= -1 && std::int64_t{p} - q <= 1; };
  return near(a.width, b.width) && near(a.height, b.height) && near(a.x, b.x) && near(a.y, b.y);
}

Size least_size_within(Size least, const ScreenArea& area, const FrameMargins& frame) {
  if (area.width <= 0 || area.height <= 0) return least;
  return {static_cast<int>(std::min<std::int64_t>(least.width, room(area.width, frame.left, frame.right))),
          static_cast<int>(std::min<std::int64_t>(least.height, room(area.height, frame.top, frame.bottom)))};
}

}  // namespace zolva
