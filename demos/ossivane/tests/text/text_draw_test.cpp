/*
 * Tests for draw_text and draw_text_block. Each test draws into FrameBuffers filled with
 * kBackground, using either a tiny in-memory font whose glyphs land on whole pixels at size 10 or
 * the installed DejaVu Sans. Results are checked against hand-computed pixel spans, against
 * blend_pixel applied to the face's cached glyph bitmaps, or against the same drawing shifted into
 * a larger frame. The tests also check that glyph_cache holds one entry per visible glyph and
 * size, and nothing for spaces or unusable sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "font_test_support.hpp"
#include "text/text_draw.hpp"
#include "text/text_shaping.hpp"
#include "text/text_wrap.hpp"

namespace ossivane::text {
using pixels::blend_pixel;
using pixels::FrameBuffer;
namespace {

using namespace testing;

// Opaque and distinct from every test colour, so any pixel differing from it counts as drawn.
constexpr std::uint32_t kBackground = 0xFF102030;

// At size 10 (0.01 px per unit, baseline 8 px below the top) 'A' is a square covering
// columns 1..4 and rows 1..7 exactly; 'I' a bar one pixel wide advancing 7.4 px.
TestFont mapped_font() {
  TestFont font = basic_test_font();
  // One format 4 map. The line feed maps to the outline-less glyph 3, and unmapped characters fall
  // to glyph 0.
  font.cmaps = {{3, 1, 4, {{'A', 1}, {'I', 2}, {' ', 3}, {'V', 4}, {'\n', 3}}}};
  return font;
}

FontFace mapped_face() { return test_face(build_truetype(mapped_font()), "draw"); }

// Pixels are row-major, so (x, row) sits at row * width + x.
std::vector<std::int64_t> lit_columns(const FrameBuffer& frame, std::uint64_t row) {
  std::vector<std::int64_t> cols;
  for (std::uint64_t x = 0; x < frame.width; ++x) {
    if (frame.pixels[row * frame.width + x] != kBackground) cols.push_back(static_cast<std::int64_t>(x));
  }
  return cols;
}

std::size_t changed(const FrameBuffer& frame) {
  std::size_t n = 0;
  for (auto p : frame.pixels) n += p != kBackground;
  return n;
}

TEST(DrawText, FullCoverageStoresTheColourAndTheTopByteIsIgnored) {
  FontFace face = mapped_face();
  FrameBuffer plain(8, 10, kBackground), tinted(8, 10, kBackground);
  // At size 10 the square spans 100..500 units, or 1..5 px, so it fills columns 1..4 and rows
  // 1..7. The 0x80 top byte must give the same pixels as 0x00, and fully covered pixels become
  // 0xFFFF0000.
  draw_text(plain, face, "A", 0, 0, 10, 0x00FF0000);
  draw_text(tinted, face, "A", 0, 0, 10, 0x80FF0000);
  EXPECT_EQ(plain.pixels, tinted.pixels);
  for (std::uint64_t y = 0; y < 10; ++y) {
    for (std::uint64_t x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 7;
      EXPECT_EQ(plain.pixels[y * 8 + x], inside ? 0xFFFF0000u : kBackground) << x << "," << y;
    }
  }
}

TEST(DrawText, BlendsTheCachedBitmapAtTheRoundedOrigin) {
  FontFace face = must_load(kDejaVuSans);
  const float size = 27.5f;
  const std::int32_t x = 11, y = 7;
  FrameBuffer frame(80, 60, kBackground);
  draw_text(frame, face, "g", x, y, size, 0x3366CC);
  const std::uint16_t g = shape_text(face, "g", size)->at(0).glyph_id;
  ASSERT_EQ(face.glyph_cache.size(), 1u);
  const GlyphBitmap& bitmap = face.glyph_cache.at(GlyphKey(g, size));
  const float f = *pixel_factor(*face.parsed, size);
  const std::int64_t ox = x + bitmap.left;
  // The baseline is y plus the ascender in pixels, rounded. bitmap.top is negative above the
  // baseline. No rounding is needed on x because the origin is a whole number.
  const std::int64_t oy = static_cast<std::int64_t>(std::round(y + face.parsed->ascender() * f)) + bitmap.top;
  bool partial = false;
  for (std::int64_t j = 0; j < 60; ++j) {
    for (std::int64_t i = 0; i < 80; ++i) {
      std::uint32_t expected = kBackground;
      const std::int64_t bi = i - ox, bj = j - oy;
      if (bi >= 0 && bj >= 0 && bi < bitmap.width && bj < bitmap.height) {
        const std::uint8_t c = bitmap.coverage[bj * bitmap.width + bi];
        partial |= c > 0 && c < 255;
        // The colour is passed as separate bytes 0x33, 0x66, 0xCC, and the bitmap's coverage value
        // is the blend weight.
        expected = blend_pixel(kBackground, 0x33, 0x66, 0xCC, c);
      }
      ASSERT_EQ(frame.pixels[j * 80 + i], expected) << i << "," << j;
    }
  }
  EXPECT_TRUE(partial) << "anti-aliased edges";
  EXPECT_LT(bitmap.top, 0);
  EXPECT_GT(static_cast<std::int64_t>(bitmap.height) + bitmap.top, 0) << "g descends";
}

TEST(DrawText, GlyphOriginsAreRoundedFromTheRunningPen) {
  FontFace face = mapped_face();
  FrameBuffer frame(40, 10, kBackground);
  // 'I' advances 740 units, or 7.4 px. Pens at 0, 7.4, 14.8 and 22.2 round to 0, 7, 15 and 22, and
  // each bar lights one column there.
  draw_text(frame, face, "IIII", 0, 0, 10, 0xFFFFFF);
  EXPECT_EQ(lit_columns(frame, 4), (std::vector<std::int64_t>{0, 7, 15, 22}));
  FrameBuffer shifted(40, 10, kBackground);
  draw_text(shifted, face, "I I", 3, 0, 10, 0xFFFFFF);  // 3, then 3 + 7.4 + 5
  EXPECT_EQ(lit_columns(shifted, 4), (std::vector<std::int64_t>{3, 15}));
}

TEST(DrawText, CachesEachVisibleGlyphOncePerSize) {
  FontFace face = mapped_face();
  FrameBuffer frame(200, 40, kBackground);
  draw_text(frame, face, "A A", 0, 0, 16, 0xFFFFFF);
  ASSERT_EQ(face.glyph_cache.size(), 1u) << "a space leaves no entry";
  // Entries are keyed by glyph id and size. The unchanged data pointer shows that a second draw at
  // 16 reuses the entry rather than replacing it.
  const std::uint8_t* first = face.glyph_cache.at(GlyphKey(1, 16.0f)).coverage.data();
  draw_text(frame, face, "AA", 0, 20, 16, 0xFFFFFF);
  EXPECT_EQ(face.glyph_cache.size(), 1u);
  EXPECT_EQ(face.glyph_cache.at(GlyphKey(1, 16.0f)).coverage.data(), first) << "not rasterised again";
  draw_text(frame, face, "A", 100, 0, 16.5f, 0xFFFFFF);
  EXPECT_EQ(face.glyph_cache.size(), 2u);
  EXPECT_TRUE(face.glyph_cache.contains(GlyphKey(1, 16.5f)));
  // Faces of one file keep caches of their own.
  FontFace other = face;
  other.glyph_cache.clear();
  draw_text(frame, other, "I", 0, 0, 16, 0xFFFFFF);
  EXPECT_EQ(other.glyph_cache.size(), 1u);
  EXPECT_EQ(face.glyph_cache.size(), 2u);
}

TEST(DrawText, DrawsOnlyThePixelsInsideTheFrame) {
  FontFace face = must_load(kDejaVuSans);
  const std::pair<std::int32_t, std::int32_t> places[] = {
      {-7, 0}, {0, -12}, {3, 14}, {-30, -5}, {25, 3}, {-100, 0}, {0, 40}};
  for (auto [x, y] : places) {
    FrameBuffer small(30, 20, kBackground), big(230, 220, kBackground);
    // The small frame must equal the 30x20 window at (100, 100) of the big one. Clipping therefore
    // behaves like drawing on a larger frame and cropping.
    draw_text(small, face, "Wag", x, y, 24, 0xFFEE00);
    draw_text(big, face, "Wag", x + 100, y + 100, 24, 0xFFEE00);
    for (std::uint64_t j = 0; j < 20; ++j) {
      for (std::uint64_t i = 0; i < 30; ++i) {
        ASSERT_EQ(small.pixels[j * 30 + i], big.pixels[(j + 100) * 230 + i + 100])
            << x << "," << y << " at " << i << "," << j;
      }
    }
  }
  // Far away or at the ends of the coordinate range: nothing drawn, nothing broken.
  const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  FrameBuffer frame(30, 20, kBackground);
  // Extreme int32 origins must not overflow back into the frame, and a default, empty FrameBuffer
  // must not be touched.
  for (auto [x, y] : {std::pair{lo, 0}, {hi, 0}, {0, lo}, {0, hi}, {hi, hi}, {lo, lo}}) {
    draw_text(frame, face, "Wag", x, y, 24, 0xFFFFFF);
  }
  EXPECT_EQ(changed(frame), 0u);
  FrameBuffer empty;
  draw_text(empty, face, "Wag", 0, 0, 24, 0xFFFFFF);
}

TEST(DrawText, SizesThatGiveNoUsableBitmapDrawNothing) {
  FontFace face = mapped_face();
  const float sizes[] = {0.0f, -10.0f, 60000.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
  for (float size : sizes) {
    FrameBuffer frame(50, 50, kBackground);
    draw_text(frame, face, "AV", 0, 0, size, 0xFFFFFF);
    EXPECT_EQ(changed(frame), 0u) << size;
  }
  EXPECT_TRUE(face.glyph_cache.empty()) << "oversized and empty bitmaps are never stored";
  // The largest side still made: 4096 px.
  FrameBuffer frame(8, 8, kBackground);
  // The square is 700 units tall, so this size makes it exactly 4096 px high. Size 60000 makes it
  // 42000 px high, and nothing at that size is drawn or cached.
  draw_text(frame, face, "A", 0, 0, 4096 / 0.7f, 0xFFFFFF);
  EXPECT_EQ(face.glyph_cache.size(), 1u);
}

TEST(DrawText, EmptyTextsAndUnloadedFacesDrawNothing) {
  FrameBuffer frame(20, 20, kBackground);
  draw_text(frame, mapped_face(), "", 0, 0, 10, 0xFFFFFF);
  // Covers empty text, a default-constructed face, and text made only of outline-less spaces.
  draw_text(frame, FontFace{}, "A", 0, 0, 10, 0xFFFFFF);
  draw_text(frame, mapped_face(), "   ", 0, 0, 10, 0xFFFFFF);
  EXPECT_EQ(changed(frame), 0u);
}

TEST(DrawText, UnshapedPathSkipsLineFeeds) {
  // The shaper does not read WOFF, so this face takes the unshaped path.
  FontFace face = test_face(build_woff(mapped_font()), "draw-woff");
  FrameBuffer with_feed(30, 10, kBackground), without(30, 10, kBackground);
  draw_text(with_feed, face, "A\nA", 0, 0, 10, 0xFFFFFF);
  draw_text(without, face, "AA", 0, 0, 10, 0xFFFFFF);
  EXPECT_EQ(with_feed.pixels, without.pixels);
  // The first A covers columns 1..4. The second starts at pen 6 px (advance 600 units), covering
  // 7..10, so the line feed added no advance.
  EXPECT_EQ(lit_columns(without, 4), (std::vector<std::int64_t>{1, 2, 3, 4, 7, 8, 9, 10}));
}

TEST(DrawText, FaceWithoutLineHeightUsesUnitsPerEm) {
  TestFont font = mapped_font();
  font.ascender = -100;
  font.descender = 100;
  FontFace face = test_face(build_truetype(font), "flat");
  FrameBuffer frame(10, 20, kBackground);
  // Baseline at 10 - 1 = 9: the square covers rows 2..8.
  draw_text(frame, face, "A", 0, 10, 10, 0xFFFFFF);
  for (std::uint64_t row = 0; row < 20; ++row) {
    EXPECT_EQ(lit_columns(frame, row).size(), row >= 2 && row <= 8 ? 4u : 0u) << row;
  }
}

TEST(DrawTextBlock, DrawsEachWrappedLineOneLineHeightLower) {
  FontFace face = must_load(kDejaVuSans);
  const char* text = "one two three four five six\nseven";
  FrameBuffer block(300, 300, kBackground), lines(300, 300, kBackground);
  draw_text_block(block, face, text, 5, 4, 90, 31, 18, 0xABCDEF);
  const auto wrapped = wrap_text(face, text, 90, 18);
  ASSERT_GT(wrapped.size(), 3u);
  for (std::size_t k = 0; k < wrapped.size(); ++k) {
    draw_text(lines, face, wrapped[k], 5, 4 + static_cast<std::int32_t>(k) * 31, 18, 0xABCDEF);
  }
  EXPECT_EQ(block.pixels, lines.pixels);
  // Far off lines are skipped, not wrapped around.
  FrameBuffer far(300, 300, kBackground);
  // With y near INT32_MAX and a line step of INT32_MAX, later lines would overflow. They must be
  // skipped rather than wrap around into the frame.
  draw_text_block(far, face, "a b c d e f g", 0, std::numeric_limits<std::int32_t>::max() - 5, 1,
                  std::numeric_limits<std::int32_t>::max(), 18, 0xFFFFFF);
  EXPECT_EQ(changed(far), 0u);
}

}  // namespace
}  // namespace ossivane::text
