/*
 * Paints a fallback backdrop. The key picks one of five fixed rooms, each a vertical gradient
 * followed by a short list of flat rectangles and discs placed in frame pixels. Any other key gets
 * a flat fill.
 */
#include "ui/room_fallback.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::ui {

using pixels::FrameBuffer;
using pixels::fill_disc;
using pixels::fill_rect;

namespace {

// Opaque dark fill for unknown keys.
constexpr std::uint32_t kFlatFill = 0xFF120A16;

struct Shape {
  enum Kind { Rect, Disc } kind;
  // d is unused for discs and left at 0.
  std::int32_t a, b, c, d;  // x, y, width, height; or centre x, centre y, radius
  std::uint32_t color;
};

struct Room {
  std::string_view key;
  pixels::VerticalGradient gradient;
  // Shapes in drawing order; later ones paint over earlier ones.
  std::span<const Shape> shapes;
};

// The only shapes whose alpha byte is below 0xFF.
constexpr Shape kVoid[] = {
    {Shape::Disc, 360, 270, 5, 0, 0x88B48AD0},
    {Shape::Disc, 1080, 480, 3, 0, 0x66B48AD0},
    {Shape::Disc, 1500, 210, 6, 0, 0x55B48AD0},
};

// Built by a constexpr lambda: five columns of two shapes plus four throne parts fill exactly 14
// slots, so the array size must change with the loop.
constexpr auto kThrone = [] {
  std::array<Shape, 14> s{};
  std::size_t i = 0;
  for (std::int32_t x : {135, 540, 945, 1350, 1755}) {
    s[i++] = {Shape::Rect, x, 120, 81, 750, 0xFF3D1224};  // shaft
    s[i++] = {Shape::Rect, x, 120, 81, 15, 0xFF6B2140};   // capital
  }
  s[i++] = {Shape::Rect, 645, 645, 630, 225, 0xFF571C33};  // dais
  // Drawn after the dais, the throne back covers their overlap in rows 645 to 659.
  s[i++] = {Shape::Rect, 765, 525, 390, 135, 0xFF6B2140};  // throne back
  s[i++] = {Shape::Rect, 750, 660, 60, 90, 0xFF7D2A4C};    // arms
  s[i++] = {Shape::Rect, 1125, 660, 60, 90, 0xFF7D2A4C};
  return s;
}();

constexpr auto kBuffet = [] {
  std::array<Shape, 10> s{};
  s[0] = {Shape::Rect, 0, 780, 1920, 300, 0xFF241A12};  // floor
  s[1] = {Shape::Rect, 0, 774, 1920, 6, 0xFF51382A};    // table edge
  // Eight cabinets 225 px apart starting at x 120; the last one ends at 1830.
  for (std::int32_t k = 0; k < 8; ++k) s[2 + k] = {Shape::Rect, 120 + 225 * k, 300, 135, 450, 0xFF4A3324};
  return s;
}();

constexpr Shape kBalcony[] = {
    {Shape::Disc, 1470, 180, 87, 0, 0xFFE8DFF2},  // large moon
    {Shape::Disc, 1680, 300, 51, 0, 0xFFB9A6D8},  // small moon
    {Shape::Disc, 210, 165, 3, 0, 0xFFCFC0EA},    // stars
    {Shape::Disc, 480, 165, 3, 0, 0xFFCFC0EA},
    {Shape::Disc, 750, 165, 3, 0, 0xFFCFC0EA},
    {Shape::Disc, 1050, 195, 3, 0, 0xFFCFC0EA},
    {Shape::Disc, 1290, 165, 3, 0, 0xFFCFC0EA},
    {Shape::Rect, 0, 840, 1920, 240, 0xFF141021},  // floor
};

constexpr Shape kBedroom[] = {
    {Shape::Rect, 1320, 270, 420, 570, 0xFF2C1A38},
    {Shape::Rect, 1320, 240, 420, 45, 0xFF4A2C50},
    {Shape::Rect, 210, 210, 330, 450, 0xFF20122C},
    {Shape::Disc, 375, 435, 135, 0, 0xFF31203F},
};

// Looked up by a linear scan, where the first equal key wins.
constexpr Room kRooms[] = {
    {"void", {{{7, 3, 16}}, {{14, 7, 18}}}, kVoid},
    {"throne_room", {{{38, 10, 20}}, {{-20, -5, -8}}}, kThrone},
    {"earth_buffet", {{{58, 36, 24}}, {{-35, -20, -13}}}, kBuffet},
    {"castle_balcony", {{{10, 13, 38}}, {{19, 5, 16}}}, kBalcony},
    {"castle_bedroom", {{{28, 16, 36}}, {{-15, -9, -16}}}, kBedroom},
};

}  // namespace

void draw_room_fallback(FrameBuffer& frame, std::string_view key) {
  const auto room = std::find_if(std::begin(kRooms), std::end(kRooms),
                                 [&](const Room& r) { return r.key == key; });
  if (room == std::end(kRooms)) {
    // An unknown key gets no gradient; every pixel takes the flat fill.
    std::fill(frame.pixels.begin(), frame.pixels.end(), kFlatFill);
    return;
  }
  // The gradient goes down first, so the shapes land on a fresh background.
  pixels::fill_vertical_gradient(frame, room->gradient);
  for (const Shape& s : room->shapes) {
    if (s.kind == Shape::Rect) {
      fill_rect(frame, s.a, s.b, s.c, s.d, s.color);
    } else {
      fill_disc(frame, s.a, s.b, s.c, s.color);
    }
  }
}

}  // namespace ossivane::ui
