// Our coverage against FreeType's own unhinted anti-aliased rendering of the same glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/text.hpp"
#include "font_test_support.hpp"
#include "text/glyph_cache.hpp"
#include "text/text_shaping.hpp"

namespace ossivane::text {
namespace {

using namespace testing;

// sum / pixels * 255 gives the mean difference in levels over every compared pixel. sum / inked *
// 255 gives it over inked pixels only.
struct Difference {
  double sum = 0;    // of |ours - theirs| / 255 over the pixels compared
  double pixels = 0;
  int worst = 0;     // largest single difference
  double inked = 0;  // pixels where either bitmap has coverage
};

// FreeType's rendering of the glyph at the size, laid over ours by the two bitmaps' offsets
// from the glyph origin; pixels outside one bitmap count as 0 there.
void compare_glyph(FT_Library library, const FontFace& face, std::uint16_t glyph, float size,
                   Difference& total, Difference& glyph_diff) {
  FT_Face ft = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, face.bytes->data(), static_cast<FT_Long>(face.bytes->size()),
                               face.face_index, &ft), 0);
  // FreeType takes the size in 26.6 fixed point, so 27.5 becomes 1760. At 72 dpi one point is one
  // pixel.
  ASSERT_EQ(FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72), 0);
  ASSERT_EQ(FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  ASSERT_EQ(FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL), 0);
  const FT_Bitmap& theirs = ft->glyph->bitmap;
  // FreeType's bitmap_top counts upward from the baseline. Negating it gives a top in the same
  // y-down frame as ours->top.
  const int t_left = ft->glyph->bitmap_left, t_top = -ft->glyph->bitmap_top;

  const float f = *pixel_factor(*face.parsed, size);
  std::optional<GlyphBitmap> ours = rasterise_glyph(*face.parsed, glyph, f);
  ASSERT_TRUE(ours) << "glyph " << glyph;

  // The compared box is the union of both bitmaps, so ink present in only one of them is still
  // counted.
  const int x0 = std::min(ours->left, t_left), y0 = std::min(ours->top, t_top);
  const int x1 = std::max<int>(ours->left + static_cast<int>(ours->width),
                               t_left + static_cast<int>(theirs.width));
  const int y1 = std::max<int>(ours->top + static_cast<int>(ours->height),
                               t_top + static_cast<int>(theirs.rows));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int a = 0, b = 0;
      const int oi = x - ours->left, oj = y - ours->top;
      if (oi >= 0 && oj >= 0 && oi < static_cast<int>(ours->width) && oj < static_cast<int>(ours->height))
        a = ours->coverage[oj * ours->width + oi];
      const int ti = x - t_left, tj = y - t_top;
      if (ti >= 0 && tj >= 0 && ti < static_cast<int>(theirs.width) && tj < static_cast<int>(theirs.rows))
        b = theirs.buffer[tj * theirs.pitch + ti];
      const int d = std::abs(a - b);
      // Each pixel counts into the running total for the whole test and into this glyph's own
      // tally.
      for (Difference* diff : {&total, &glyph_diff}) {
        diff->sum += d / 255.0;
        diff->pixels += 1;
        diff->worst = std::max(diff->worst, d);
        diff->inked += (a | b) != 0;
      }
    }
  }
  FT_Done_Face(ft);
}

TEST(CoverageAgreement, MatchesFreeTypeWithinThreeLevelsOnAverage) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const struct {
    const char* name;
    std::filesystem::path path;
    std::uint32_t index;
    const char* text;
  } samples[] = {
      {"Latin", kDejaVuSans, 0, "AaBgjkmoQRSWxyz&@%?§ßéøŒ"},
      {"Latin serif bold", kDejaVuSerifBold, 0, "AgQRWaesy"},
      {"Cyrillic", kDejaVuSans, 0, "ЖЩЯбдфы"},
      {"CJK", kNotoCjkRegular, kNotoSc, "永字漢語鬱龍国書"},
      {"Japanese", kNotoCjkRegular, kNotoJp, "あいうかなカナ語"},
      {"Hangul", kNotoCjkBold, kNotoKr, "한국어글"},
      {"Devanagari", kFreeSans, 0, "कखगघङचछजझञटठडढणतथदधनपफबभमयरलवशषसह"},
  };
  Difference total;
  for (const auto& sample : samples) {
    FontFace face = must_load(sample.path, sample.index);
    // The fractional 27.5 checks positions that do not fall on whole pixels.
    for (float size : {16.0f, 27.5f, 48.0f}) {
      Difference per_size;
      const std::string_view text = sample.text;
      // Walks the text one UTF-8 code point at a time and advances by each step's byte length.
      for (std::size_t pos = 0; pos < text.size();) {
        const auto step = common::decode_utf8_at(text, pos);
        pos += step.length;
        const std::uint16_t glyph = glyph_index(face.parsed->subtables(), step.code_point);
        // Glyph 0 would compare the missing glyph, so every sample character must be in the face.
        ASSERT_NE(glyph, 0) << sample.name;
        Difference one;
        compare_glyph(library, face, glyph, size, total, one);
        per_size.sum += one.sum;
        per_size.pixels += one.pixels;
        per_size.worst = std::max(per_size.worst, one.worst);
        per_size.inked += one.inked;
      }
      // This mean includes blank pixels of each union box, which dilute it. The inked mean in the
      // print is the stricter figure.
      const double mean = per_size.sum / per_size.pixels * 255;
      std::printf("coverage agreement %-17s %4.1f px: mean |diff| %.3f/255 (%.3f over inked "
                  "pixels), worst %d/255\n",
                  sample.name, size, mean, per_size.sum / per_size.inked * 255, per_size.worst);
      // Each sample at each size must stay within 3 of 255 levels on average.
      EXPECT_LE(mean, 3.0) << sample.name << " at " << size;
    }
  }
  const double mean = total.sum / total.pixels * 255;
  std::printf("coverage agreement all: mean |diff| %.3f/255 over %.0f pixels (%.3f over %.0f "
              "inked), worst %d/255\n",
              mean, total.pixels, total.sum / total.inked * 255, total.inked, total.worst);
  EXPECT_LE(mean, 3.0);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace ossivane::text
