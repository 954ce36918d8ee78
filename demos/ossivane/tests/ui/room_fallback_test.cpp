#include "ui/room_fallback.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ossivane::ui {
namespace {

using pixels::FrameBuffer;

std::uint32_t at(const FrameBuffer& f, std::uint64_t x, std::uint64_t y) {
  return f.pixels[y * f.width + x];
}

FrameBuffer room(std::string_view key) {
  FrameBuffer f(1920, 1080, 0xFF336699);
  draw_room_fallback(f, key);
  return f;
}

TEST(RoomFallback, GradientRowsPerKey) {
  struct Case {
    const char* key;
    std::uint64_t row;
    std::uint32_t color;
  };
  const Case cases[] = {
      {"void", 0, 0xFF070310},           {"void", 540, 0xFF0E0719},  // green 3 + 3.5 rounds up
      {"void", 1079, 0xFF150A22},        {"throne_room", 0, 0xFF260A14},
      {"throne_room", 540, 0xFF1C0810},  {"throne_room", 1079, 0xFF12050C},
      {"earth_buffet", 0, 0xFF3A2418},   {"earth_buffet", 540, 0xFF291A12},  // halves round up
      {"earth_buffet", 773, 0xFF21160F},  // the last row above the table
      {"castle_balcony", 0, 0xFF0A0D26}, {"castle_balcony", 540, 0xFF14102E},
      {"castle_balcony", 839, 0xFF191132},
      {"castle_bedroom", 0, 0xFF1C1024}, {"castle_bedroom", 1079, 0xFF0D0714},
  };
  for (const Case& c : cases) {
    // Columns 5 and 1919 are clear of every shape above the floors.
    EXPECT_EQ(at(room(c.key), 5, c.row), c.color) << c.key << " row " << c.row;
    EXPECT_EQ(at(room(c.key), 1919, c.row), c.color) << c.key << " row " << c.row;
  }
}

TEST(RoomFallback, ShapesOverTheGradientInOrder) {
  const FrameBuffer throne = room("throne_room");
  EXPECT_EQ(at(throne, 135, 120), 0xFF6B2140u);  // capital over shaft: rows 120 to 134
  EXPECT_EQ(at(throne, 215, 134), 0xFF6B2140u);
  EXPECT_EQ(at(throne, 135, 135), 0xFF3D1224u);
  EXPECT_EQ(at(throne, 216, 500), 0xFF1D0810u);  // just right of the first pillar: gradient
  EXPECT_EQ(at(throne, 760, 700), 0xFF7D2A4Cu);  // the arm over the dais

  const FrameBuffer bedroom = room("castle_bedroom");
  EXPECT_EQ(at(bedroom, 1500, 270), 0xFF4A2C50u);  // the second block covers the first
  EXPECT_EQ(at(bedroom, 1500, 284), 0xFF4A2C50u);
  EXPECT_EQ(at(bedroom, 1500, 285), 0xFF2C1A38u);
  EXPECT_EQ(at(bedroom, 375, 435), 0xFF31203Fu);   // the disc covers the left block
  EXPECT_EQ(at(bedroom, 215, 215), 0xFF20122Cu);   // outside the disc

  // Stars of radius 3 cover 29 pixels each.
  const FrameBuffer balcony = room("castle_balcony");
  int star = 0;
  for (std::uint64_t y = 160; y <= 170; ++y) {
    for (std::uint64_t x = 205; x <= 215; ++x) star += at(balcony, x, y) == 0xFFCFC0EA;
  }
  EXPECT_EQ(star, 29);
  EXPECT_EQ(at(balcony, 1470, 180), 0xFFE8DFF2u);
  EXPECT_EQ(at(balcony, 0, 840), 0xFF141021u);

  // The buffet's eighth block covers columns 1695 to 1829; the floor lies under the table edge.
  const FrameBuffer buffet = room("earth_buffet");
  EXPECT_EQ(at(buffet, 1695, 300), 0xFF4A3324u);
  EXPECT_EQ(at(buffet, 1829, 749), 0xFF4A3324u);
  EXPECT_EQ(at(buffet, 1830, 300), at(buffet, 5, 300));
  EXPECT_EQ(at(buffet, 1829, 750), at(buffet, 5, 750));
  EXPECT_EQ(at(buffet, 1919, 1079), 0xFF241A12u);
  EXPECT_EQ(at(buffet, 900, 776), 0xFF51382Au);
}

TEST(RoomFallback, VoidStarsBlendAndUnknownKeysAreFlat) {
  const FrameBuffer v = room("void");
  const std::uint32_t row270 = at(v, 5, 270);
  EXPECT_EQ(at(v, 360, 270), pixels::blend_pixel(row270, 0xB4, 0x8A, 0xD0, 0x88));
  EXPECT_EQ(at(v, 1500, 210), pixels::blend_pixel(at(v, 5, 210), 0xB4, 0x8A, 0xD0, 0x55));

  for (const char* key : {"", "Void", "VOID", "throne-room", "void ", "castle"}) {
    const FrameBuffer f = room(key);
    for (std::uint32_t p : f.pixels) ASSERT_EQ(p, 0xFF120A16u) << "'" << key << "'";
  }
  // Other frame sizes take the gradient over their own height.
  FrameBuffer small(4, 2, 0);
  draw_room_fallback(small, "void");
  EXPECT_EQ(small.pixels[0], 0xFF070310u);
  EXPECT_EQ(small.pixels[4], 0xFF0E0719u);  // t = 1/2
}

}  // namespace
}  // namespace ossivane::ui
