// Window positions to canvas positions through the presenter's letterbox.
#include "app/pointer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ossivane::app {
namespace {

TEST(MapPointerToCanvas, Table) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    platform::PixelSize window;
    double x, y;
    CanvasPoint expected;
  };
  const Case cases[] = {
      // 960x1080: a 960x540 frame at (0, 270).
      {{960, 1080}, 480, 270, {960, 0}},
      {{960, 1080}, 480, 269, kOffCanvas},
      {{960, 1080}, 959.9, 809.9, {1919, 1079}},
      {{960, 1080}, 0, 270, {0, 0}},
      {{960, 1080}, 960, 500, kOffCanvas},  // the scaled frame's right edge is outside
      {{960, 1080}, 500, 810, kOffCanvas},
      {{960, 1080}, -0.5, 500, kOffCanvas},
      // Quotients are narrowed to 32-bit floats before rounding down.
      {{960, 1080}, 959.9999999999, 300, {1920, 60}},
      // The same size: one canvas pixel per window pixel.
      {{1920, 1080}, 0, 0, {0, 0}},
      {{1920, 1080}, 1919.5, 1079.5, {1919, 1079}},
      {{1920, 1080}, 1920, 0, kOffCanvas},
      // 800x600: 800x450 at (0, 75).
      {{800, 600}, 400, 75, {960, 0}},
      {{800, 600}, 400, 74.99, kOffCanvas},
      {{800, 600}, 799.99, 524.99, {1919, 1079}},
      // 2000x600: 1067x600 at (466, 0).
      {{2000, 600}, 466, 0, {0, 0}},
      {{2000, 600}, 465.9, 0, kOffCanvas},
      {{2000, 600}, 1532.9, 599.9, {1919, 1079}},
      {{2000, 600}, 1533, 300, kOffCanvas},
      // A size of 0 counts as 1: a one-pixel frame.
      {{0, 0}, 0, 0, {0, 0}},
      {{0, 0}, 0.99, 0.99, {1900, 1069}},
      {{0, 0}, 1, 0, kOffCanvas},
      {{960, 1080}, kNaN, 300, kOffCanvas},
      {{960, 1080}, 300, kInf, kOffCanvas},
      {{960, 1080}, -kInf, 300, kOffCanvas},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_pointer_to_canvas(c.window, c.x, c.y), c.expected)
        << c.window.width << "x" << c.window.height << " at " << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace ossivane::app
