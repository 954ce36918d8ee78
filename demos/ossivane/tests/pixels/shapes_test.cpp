#include "pixels/shapes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ossivane::pixels {
namespace {

constexpr std::uint32_t kBack = 0xFF102030;
constexpr std::uint32_t kInk = 0xFFC08040;

std::vector<std::string> picture(const FrameBuffer& f) {
  std::vector<std::string> rows;
  for (std::uint64_t y = 0; y < f.height; ++y) {
    std::string row;
    for (std::uint64_t x = 0; x < f.width; ++x) {
      const std::uint32_t p = f.pixels[y * f.width + x];
      row += p == kBack ? '.' : p == kInk ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Diamond, RowsShrinkByTwoAwayFromTheCentre) {
  FrameBuffer f(9, 9, kBack);
  fill_diamond(f, 4, 4, 3, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            ".........",
                            "....#....",
                            "...###...",
                            "..#####..",
                            ".#######.",
                            "..#####..",
                            "...###...",
                            "....#....",
                            ".........",
                        }));
  FrameBuffer g(3, 3, kBack);
  fill_diamond(g, 1, 1, 0, kInk);
  fill_diamond(g, 1, 1, -1, 0xFF000000);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"...", ".#.", "..."}));
}

TEST(Diamond, HugeHalfSizesVisitOnlyTheFrameRows) {
  // Half a billion rows above and below: only the frame's own rows may be visited, or this
  // takes minutes.
  FrameBuffer f(6, 4, kBack);
  fill_diamond(f, 2, 1, std::int64_t{1} << 40, kInk);
  for (const std::string& row : picture(f)) EXPECT_EQ(row, "######");
  FrameBuffer g(6, 4, kBack);
  fill_diamond(g, -(std::int64_t{1} << 40), 2, std::int64_t{1} << 40, kInk);  // one pixel reaches x = 0
  EXPECT_EQ(picture(g), (std::vector<std::string>{"......", "......", "#.....", "......"}));
}

TEST(CutCornerBlock, RowsAreInsetAtBothEnds) {
  FrameBuffer f(10, 8, kBack);
  fill_cut_corner_block(f, 1, 1, 8, 6, 2, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "..........",
                            "...####...",
                            "..######..",
                            ".########.",
                            ".########.",
                            "..######..",
                            "...####...",
                            "..........",
                        }));
}

TEST(CutCornerBlock, CutIsClampedToHalfTheSmallerSide) {
  struct Case {
    std::int64_t rows, cols, cut;
    std::vector<std::int64_t> insets;
  };
  const Case cases[] = {
      {6, 8, 2, {2, 1, 0, 0, 1, 2}},
      {6, 8, 99, {3, 2, 1, 1, 2, 3}},  // cut 3: no full-width row is left
      {5, 8, 99, {2, 1, 0, 1, 2}},     // odd rows: cut 2 keeps the middle row whole
      {4, 3, 99, {1, 0, 0, 1}},        // narrow: cut 1
      {3, 8, -4, {0, 0, 0}},
      {1, 8, 5, {0}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> insets;
    for (std::int64_t k = 0; k < c.rows; ++k) insets.push_back(cut_corner_inset(k, c.rows, c.cols, c.cut));
    EXPECT_EQ(insets, c.insets) << c.rows << "x" << c.cols << " cut " << c.cut;
  }
}

TEST(CutCornerBlock, EmptyAndHugeBlocks) {
  FrameBuffer f(6, 4, kBack);
  fill_cut_corner_block(f, 0, 0, 0, 4, 0, kInk);
  fill_cut_corner_block(f, 0, 0, 6, 0, 0, kInk);
  fill_cut_corner_block(f, 0, 0, 6, -3, 0, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>(4, "......")));
  // A block far taller than the frame visits only the frame's rows; its cut rows lie outside.
  const std::int64_t big = std::int64_t{1} << 40;
  fill_cut_corner_block(f, -5, -big, 16, 2 * big, big, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>(4, "######")));
}

TEST(VisibleRows, ClipsToTheFrame) {
  const FrameBuffer f(4, 10, kBack);
  struct Case {
    std::int64_t y, rows, first, last;
  };
  const Case cases[] = {
      {0, 10, 0, 10}, {-3, 5, 3, 5}, {8, 5, 0, 2}, {12, 5, 0, -2}, {-9, 5, 9, 5}, {2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const RowRange r = visible_rows(f, c.y, c.rows);
    EXPECT_EQ(r.first, c.first) << c.y << " " << c.rows;
    EXPECT_EQ(r.last, c.last) << c.y << " " << c.rows;
  }
}

TEST(RowRamp, FromTheTopRowToTheBottomRow) {
  const RowRamp ramp{{255, 0, 10, 200}, {0, 255, 10, 100}};  // alpha, red, green, blue
  struct Case {
    std::int64_t k, rows;
    std::uint32_t want;
  };
  const Case cases[] = {
      {0, 5, 0xFF000AC8},   // the top colour
      {4, 5, 0x00FF0A64},   // the bottom colour on the last row
      {2, 5, 0x80800A96},   // halfway: 127.5 rounds away from zero both ways
      {1, 5, 0xBF400AAF},   // a quarter: 191.25, 63.75, 175
      {9, 5, 0x00FF0A64},   // past the last row it stays at the bottom colour
      {0, 1, 0xFF000AC8},   // one row: the top colour
      {0, 2, 0xFF000AC8},
      {1, 2, 0x00FF0A64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ramp_row_color(ramp, c.k, c.rows), c.want) << "row " << c.k << " of " << c.rows;
  }
}

}  // namespace
}  // namespace ossivane::pixels
