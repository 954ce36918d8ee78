/*
 * Tests the ornament painters (chamfered outlines, dividers, vertical and marked ornaments) by
 * drawing into small frames over an opaque background and comparing the result. Most shapes are
 * checked as character pictures built by picture(), so an expected outline reads as rows of text.
 * Counting tests use translucent white ink and repeated blend_pixel calls to show how many times a
 * pixel was painted. Large and saturated outlines are compared with a plain 64-bit reference, or
 * only checked to finish and clip.
 */
#include "pixels/ornaments.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "pixels/primitives.hpp"

namespace ossivane::pixels {
namespace {

// The int32 extremes feed the clamping, saturation and clipping tests, where sums such as x + w no
// longer fit in 32 bits.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// Both colours are opaque. The pictures rely on opaque ink leaving exactly kInk, so any partial
// blend shows up as '?'.
constexpr std::uint32_t kBack = 0xFF102030;
constexpr std::uint32_t kInk = 0xFFC08040;

// The frame as rows of characters: '.' background, '#' ink, 'o' the fixed light core,
// '|' ink at the ornament's line alpha, '?' anything else.
std::vector<std::string> picture(const FrameBuffer& f) {
  // The lookup holds exact pixel values only. The '|' entry is kInk's channels blended over kBack
  // at alpha 122, the alpha the ornament lines are expected to use.
  const std::map<std::uint32_t, char> chars = {
      {kBack, '.'},
      {kInk, '#'},
      {0xFFFFA5CB, 'o'},
      {0xFFFFE3F1, 'o'},
      {blend_pixel(kBack, 0xC0, 0x80, 0x40, 122), '|'},
  };
  std::vector<std::string> rows;
  for (std::uint64_t y = 0; y < f.height; ++y) {
    std::string row;
    for (std::uint64_t x = 0; x < f.width; ++x) {
      // Pixels are stored row by row, so (x, y) sits at y * width + x.
      auto it = chars.find(f.pixels[y * f.width + x]);
      row += it == chars.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// The top edge runs from x + cut to x + w - 1 - cut, here columns 3 to 8, six pixels. The four
// diagonal steps then join it to the side edges at rows 3 and 4.
TEST(CutRect, ChamferedOutline) {
  FrameBuffer f(12, 8, kBack);
  stroke_cut_rect(f, 1, 1, 10, 6, 2, 1, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "............",
                            "...######...",
                            "..#......#..",
                            ".#........#.",
                            ".#........#.",
                            "..#......#..",
                            "...######...",
                            "............",
                        }));
}

// The cut is limited to half the shorter side, 6 / 2 = 3, so the straight edges have length 6 - 2
// * 3 = 0. Only the diagonals remain: row 0 keeps columns 2 and 3, row 2 columns 0, 1, 4 and 5.
TEST(CutRect, OversizedCutOnASquareLeavesOnlyChamfers) {
  FrameBuffer f(6, 6, kBack);
  stroke_cut_rect(f, 0, 0, 6, 6, 10, 1, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "..##..",
                            "..##..",
                            "##..##",
                            "##..##",
                            "..##..",
                            "..##..",
                        }));
}

// With cut 0 the chamfers shrink to the corner pixels, which the edges already cover, so the
// outline is a plain rectangle.
TEST(CutRect, NoCutIsAPlainOutline) {
  FrameBuffer f(6, 5, kBack);
  stroke_cut_rect(f, 1, 1, 4, 3, 0, 1, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "......",
                            ".####.",
                            ".#..#.",
                            ".####.",
                            "......",
                        }));
}

// Thickness is held between 1 and half the shorter side. Here min(10, 6) / 2 = 3, so 0 and -7 draw
// like 1, and 100 and kMax draw like 3.
TEST(CutRect, ThicknessIsClampedToTheRingsThatFit) {
  auto draw = [](std::int32_t thickness) {
    FrameBuffer f(14, 10, kBack);
    stroke_cut_rect(f, 2, 2, 10, 6, 4, thickness, kInk);
    return f.pixels;
  };
  EXPECT_EQ(draw(0), draw(1));
  EXPECT_EQ(draw(-7), draw(1));
  EXPECT_EQ(draw(100), draw(3));
  EXPECT_EQ(draw(kMax), draw(3));
  EXPECT_NE(draw(3), draw(2));
  // Three rings inset one pixel each, their cuts shrinking with them.
  FrameBuffer f(14, 10, kBack);
  // Ring k is inset k pixels with cut 4 - k, so the innermost ring at rows 4 and 5 has cut 2 and
  // fills columns 2 to 11.
  stroke_cut_rect(f, 2, 2, 10, 6, 4, 3, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "..............",
                            "..............",
                            ".....####.....",
                            "....######....",
                            "..##########..",
                            "..##########..",
                            "....######....",
                            ".....####.....",
                            "..............",
                            "..............",
                        }));
}

// With half-alpha ink, each extra paint of a pixel changes its value, so times(n) tells how often
// a pixel was written.
TEST(CutRect, TranslucentCornersShowTheirRepeatedBlends) {
  const std::uint32_t ink = 0x80FFFFFF;
  auto times = [&](int n) {
    std::uint32_t p = kBack;
    for (int i = 0; i < n; ++i) p = blend_pixel(p, 255, 255, 255, 0x80);
    return p;
  };
  FrameBuffer f(4, 4, kBack);
  stroke_cut_rect(f, 0, 0, 4, 4, 0, 1, ink);
  // With cut 0, the top edge, the left edge and the chamfer step for i = 0 all write the corner
  // pixel.
  EXPECT_EQ(f.pixels[0], times(3));   // corner: edge, edge and chamfer
  EXPECT_EQ(f.pixels[1], times(1));   // top edge only
  EXPECT_EQ(f.pixels[4], times(1));   // left edge only
  EXPECT_EQ(f.pixels[5], kBack);      // inside
  EXPECT_EQ(f.pixels[15], times(3));
}

// A side one pixel long must paint each covered pixel exactly once, even with thickness 2 and cut
// 3, which would otherwise overlap rings and chamfers.
TEST(CutRect, OnePixelSideDrawsTheLineOnce) {
  const std::uint32_t ink = 0x80FFFFFF;
  const std::uint32_t once = blend_pixel(kBack, 255, 255, 255, 0x80);
  struct Case {
    std::int32_t w, h;
  };
  for (Case c : {Case{5, 1}, Case{1, 4}, Case{1, 1}}) {
    FrameBuffer f(7, 7, kBack);
    stroke_cut_rect(f, 1, 1, c.w, c.h, 3, 2, ink);
    for (std::int32_t y = 0; y < 7; ++y) {
      for (std::int32_t x = 0; x < 7; ++x) {
        const bool inside = x >= 1 && x < 1 + c.w && y >= 1 && y < 1 + c.h;
        EXPECT_EQ(f.pixels[y * 7 + x], inside ? once : kBack) << c.w << "x" << c.h << " at " << x << "," << y;
      }
    }
  }
}

// Every ring drawn plainly, without skipping those outside the frame.
void reference_cut_rect(FrameBuffer& f, std::int64_t x, std::int64_t y, std::int64_t w,
                        std::int64_t h, std::int64_t cut, std::int64_t thickness,
                        std::uint32_t color) {
  // The rules follow the pictures above. Thickness is capped at half the shorter side, and each
  // ring is inset one pixel with a cut one smaller.
  const std::int64_t m = std::min(w, h);
  thickness = std::clamp<std::int64_t>(thickness, 1, m / 2);
  for (std::int64_t k = 0; k < thickness; ++k) {
    const std::int64_t L = x + k, T = y + k, W = w - 2 * k, H = h - 2 * k;
    // The cut is capped per ring at half that ring's shorter side, as in the oversized-cut
    // picture.
    const std::int64_t c = std::clamp<std::int64_t>(cut - k, 0, std::min(W, H) / 2);
    // The edge lengths are floored at 0, so a cut that uses the whole side leaves only the
    // diagonals.
    fill_rect64(f, L + c, T, std::max<std::int64_t>(W - 2 * c, 0), 1, color);
    fill_rect64(f, L + c, T + H - 1, std::max<std::int64_t>(W - 2 * c, 0), 1, color);
    fill_rect64(f, L, T + c, 1, std::max<std::int64_t>(H - 2 * c, 0), color);
    fill_rect64(f, L + W - 1, T + c, 1, std::max<std::int64_t>(H - 2 * c, 0), color);
    // The loop includes i = c, so each diagonal reaches from the edge end at (L + c, T) to (L, T +
    // c). The end pixels are painted twice, once by the edge and once by the diagonal.
    for (std::int64_t i = 0; i <= c; ++i) {
      fill_rect64(f, L + c - i, T + i, 1, 1, color);
      fill_rect64(f, L + W - 1 - c + i, T + i, 1, 1, color);
      fill_rect64(f, L + c - i, T + H - 1 - i, 1, 1, color);
      fill_rect64(f, L + W - 1 - c + i, T + H - 1 - i, 1, 1, color);
    }
  }
}

// The translucent ink makes every doubled or skipped write in a ring visible. Each case places the
// 40x30 frame where rings, edges or chamfers of a huge outline cross it.
TEST(CutRect, LargeOutlinesDrawOnlyTheirRingsInsideTheFrame) {
  struct Case {
    std::int32_t x, y, w, h, cut, thickness;
  };
  const Case cases[] = {
      {5, 4, 20, 15, 3, 4},            // wholly inside
      {-1000, -1000, 2040, 2030, 5000, 1200},  // nested diamonds through the frame
      {-2000, -10, 2100, 50, 7, 30},   // frame at the right end of a long bar
      {30, 25, 1000, 1000, 900, 600},  // only the top-left corner region reaches in
      {-500, -500, 1000, 1000, 0, 500},  // the frame sits in one corner of thick rings
      {-3000, 10, 3020, 3000, 2000, 1500},
      {-700, -800, 760, 840, 300, 380},  // far corner chamfers cross the frame
      {-60, -60, 200, 200, 150, 100},
      // Corners just off the frame whose chamfers cross it while the edges stay outside.
      {-6, -5, 2046, 2100, 40, 50},
      {-2000, -5, 2046, 2100, 40, 50},
      {-6, -2065, 2046, 2100, 40, 50},
      {-2000, -2065, 2046, 2100, 40, 50},
  };
  for (const Case& c : cases) {
    FrameBuffer got(40, 30, kBack), want(40, 30, kBack);
    stroke_cut_rect(got, c.x, c.y, c.w, c.h, c.cut, c.thickness, 0x40FFFFFF);
    reference_cut_rect(want, c.x, c.y, c.w, c.h, c.cut, c.thickness, 0x40FFFFFF);
    EXPECT_EQ(got.pixels, want.pixels) << c.x << "," << c.y << " " << c.w << "x" << c.h
                                       << " cut " << c.cut << " thickness " << c.thickness;
  }
}

// In several cases the sums of position, size, cut and thickness overflow 32 bits. The test only
// requires the call to return and to draw, or not draw, as listed, judged by whether any pixel
// left kBack.
TEST(CutRect, SaturatedValuesFinish) {
  struct Case {
    std::int32_t x, y, w, h, cut, thickness;
    bool draws;
  };
  const Case cases[] = {
      {kMin, kMin, kMax, kMax, kMax, kMax, false},
      {-(1 << 30), -(1 << 30), kMax, kMax, kMax, kMax, true},
      {0, 0, kMax, kMax, kMax, kMax, false},
      {0, 0, kMax, kMax, 0, kMax, true},
      {kMax, kMax, kMax, kMax, kMin, kMin, false},
      {-(1 << 30), 5, kMax, 9, kMin, kMax, true},
  };
  for (const Case& c : cases) {
    FrameBuffer f(40, 30, kBack);
    stroke_cut_rect(f, c.x, c.y, c.w, c.h, c.cut, c.thickness, kInk);
    bool drew = false;
    for (auto p : f.pixels) drew |= p != kBack;
    EXPECT_EQ(drew, c.draws) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

// A length of 30 leaves no room for lines. Only the centre diamond with its core and the two end
// diamonds, centred 11 pixels either side, are drawn.
TEST(Divider, ShortDividerHasOnlyDiamonds) {
  FrameBuffer f(31, 15, kBack);
  draw_divider(f, 15, 7, 30, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "...............#...............",
                            "..............###..............",
                            ".............#####.............",
                            "............#######............",
                            "....#......####o####......#....",
                            "...###....####ooo####....###...",
                            "..#####..####ooooo####..#####..",
                            ".###########ooooooo###########.",
                            "..#####..####ooooo####..#####..",
                            "...###....####ooo####....###...",
                            "....#......####o####......#....",
                            "............#######............",
                            ".............#####.............",
                            "..............###..............",
                            "...............#...............",
                        }));
}

// Row 7 shows lines of nine pixels at each end and a gap of nine before the centre diamond. Rows 4
// and 0 show the tips of the end diamonds and of the centre diamond.
TEST(Divider, LinesLeaveNinePixelsBeforeTheDiamond) {
  FrameBuffer f(51, 15, kBack);
  draw_divider(f, 25, 7, 50, kInk);
  const auto rows = picture(f);
  EXPECT_EQ(rows[7], "#########.........####ooooooo####.........#########");
  EXPECT_EQ(rows[4], "....#................####o####................#....");
  EXPECT_EQ(rows[0], ".........................#.........................");
}

// The lines use ink at the line alpha ('|'). They sit above and below a seven-row diamond with a
// core, one background pixel apart from it.
TEST(VerticalOrnament, LinesDiamondAndCore) {
  FrameBuffer f(9, 19, kBack);
  draw_vertical_ornament(f, 4, 9, 14, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            ".........",
                            ".........",
                            "....|....",
                            "....|....",
                            "....|....",
                            ".........",
                            "....#....",
                            "...###...",
                            "..##o##..",
                            ".##ooo##.",
                            "..##o##..",
                            "...###...",
                            "....#....",
                            ".........",
                            "....|....",
                            "....|....",
                            "....|....",
                            ".........",
                            ".........",
                        }));
}

// Heights of 10 and below, negative heights included, give the same smallest ornament, with
// one-pixel lines five rows from the centre.
TEST(VerticalOrnament, ShortHeightsDrawTheSmallestOrnament) {
  auto draw = [](std::int32_t height) {
    FrameBuffer f(9, 15, kBack);
    draw_vertical_ornament(f, 4, 7, height, kInk);
    return picture(f);
  };
  const auto smallest = draw(10);
  EXPECT_EQ(draw(4), smallest);
  EXPECT_EQ(draw(-50), smallest);
  EXPECT_EQ(smallest[2], "....|....");  // one-pixel lines at cy - 5 and cy + 5
  EXPECT_EQ(smallest[12], "....|....");
  EXPECT_EQ(smallest[3], ".........");
}

// Half the width is 20 and half the gap is 5. The diamonds centre on columns 24 - 20 = 4, 19, 29
// and 44, and segments join the outer and inner diamonds on each side.
TEST(MarkedDivider, SegmentsAndFourDiamonds) {
  FrameBuffer f(49, 7, kBack);
  draw_marked_divider(f, 24, 3, 40, 10, kInk);
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            "....#..............#.........#..............#....",
                            "...###............###.......###............###...",
                            "..#####..........#####.....#####..........#####..",
                            ".######################...######################.",
                            "..#####..........#####.....#####..........#####..",
                            "...###............###.......###............###...",
                            "....#..............#.........#..............#....",
                        }));
}

// Width 30 gives half 15, and gap 0 puts both inner diamonds on column 20. The right segment ends
// at column 34, and its end diamond centres on column 35.
TEST(MarkedDivider, NoGapMeetsAtTheCentre) {
  const std::uint32_t ink = 0x80FFFFFF;
  auto times = [&](int n) {
    std::uint32_t p = kBack;
    for (int i = 0; i < n; ++i) p = blend_pixel(p, 255, 255, 255, 0x80);
    return p;
  };
  FrameBuffer f(41, 7, kBack);
  draw_marked_divider(f, 20, 3, 30, 0, ink);
  const auto at = [&](int x, int y) { return f.pixels[y * 41 + x]; };
  EXPECT_EQ(at(20, 3), times(3));  // right segment's first pixel under both inner diamonds
  EXPECT_EQ(at(19, 3), times(3));  // left segment's last pixel, also under both
  EXPECT_EQ(at(20, 0), times(2));  // the two inner diamonds' tips
  EXPECT_EQ(at(10, 3), times(1));  // plain segment
  EXPECT_EQ(at(35, 3), times(1));  // one past the right segment: only its end diamond
  EXPECT_EQ(at(36, 3), times(1));  // still inside that diamond
  EXPECT_EQ(at(39, 3), kBack);
}

TEST(MarkedDivider, GapWiderThanTheRuleLeavesOnlyDiamonds) {
  FrameBuffer f(61, 9, kBack);
  draw_marked_divider(f, 30, 4, 10, 30, kInk);  // half 5, g 15: no segments
  std::size_t inked = 0;
  for (auto p : f.pixels) inked += p == kInk;
  EXPECT_EQ(inked, 4u * 25u);  // four separate 7-row diamonds
  const auto rows = picture(f);
  EXPECT_EQ(rows[4], "............#######...#######...#######...#######............");
}

// Each call in the first group lies wholly outside the 20x20 frame, so no pixel may change. The
// calls after the check reach in with their lines.
TEST(Ornaments, ExtremePositionsAreClipped) {
  FrameBuffer f(20, 20, kBack);
  draw_divider(f, kMax, kMax, kMax, kInk);
  draw_divider(f, kMin, 5, kMin, kInk);
  draw_vertical_ornament(f, kMin, kMax, kMax, kInk);
  draw_marked_divider(f, kMax, 5, 100, kMin, kInk);
  draw_marked_divider(f, kMin, 5, 0xFFFFFFF0u, kMax, kInk);
  for (auto p : f.pixels) EXPECT_EQ(p, kBack);
  // A divider centred far off the frame still reaches in with its line.
  draw_divider(f, 1 << 30, 5, kMax, kInk);
  draw_marked_divider(f, 1 << 30, 8, 0xFFFFFFFFu, 0, kInk);
  EXPECT_EQ(f.pixels[5 * 20], kBack);
  EXPECT_EQ(f.pixels[5 * 20 + 1], kInk);
  EXPECT_EQ(f.pixels[8 * 20 + 19], kInk);
}

}  // namespace
}  // namespace ossivane::pixels
