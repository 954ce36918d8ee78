#include <gtest/gtest.h>

#include <cmath>

#include "font_test_support.hpp"
#include "text/glyph_outline.hpp"
#include "text/text_draw.hpp"
#include "text/text_shaping.hpp"

namespace ossivane::text {
using pixels::FrameBuffer;
namespace {

using namespace testing;

// 'A' square (600), 'I' bar (740), ' ' space (500), 'V' curved (600); other letters .notdef (500).
TestFont mapped_font() {
  TestFont font = basic_test_font();
  font.cmaps = {{3, 1, 4, {{'A', 1}, {'I', 2}, {' ', 3}, {'V', 4}, {'\n', 3}}}};
  return font;
}

TEST(PixelFactor, FollowsTheLineHeightOrFallsBackToUnitsPerEm) {
  const struct {
    std::uint16_t upem;
    std::int16_t ascender, descender;
    float size;
    std::optional<float> expected;
  } cases[] = {
      {1000, 800, -200, 20, 0.02f},
      {2048, 1901, -483, 16, 16.0f / 2048},
      {1000, 0, 0, 10, 0.01f},       // no line height: size / units_per_em
      {1000, -100, 100, 10, 0.01f},  // ascender below descender
      {1000, 800, -200, 0, 0.0f},
  };
  for (const auto& c : cases) {
    TestFont font = mapped_font();
    font.units_per_em = c.upem;
    font.ascender = c.ascender;
    font.descender = c.descender;
    FontFace face = test_face(build_truetype(font), "factor");
    auto f = pixel_factor(*face.parsed, c.size);
    ASSERT_EQ(f.has_value(), c.expected.has_value());
    EXPECT_NEAR(*f, *c.expected, 1e-7f) << c.upem << " " << c.ascender << " " << c.descender;
  }
}

TEST(ShapeText, ScalesTheShaperPositionsBySizeOverUnitsPerEm) {
  FontFace face = test_face(build_truetype(mapped_font()), "shape");
  auto glyphs = shape_text(face, "AI V", 10);
  ASSERT_TRUE(glyphs);
  ASSERT_EQ(glyphs->size(), 4u);
  const std::uint16_t ids[] = {1, 2, 3, 4};
  const float advances[] = {6.0f, 7.4f, 5.0f, 6.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*glyphs)[i].glyph_id, ids[i]);
    EXPECT_FLOAT_EQ((*glyphs)[i].x_advance, advances[i]);
    EXPECT_EQ((*glyphs)[i].x_offset, 0);
    EXPECT_EQ((*glyphs)[i].y_offset, 0);
  }
  EXPECT_TRUE(shape_text(face, "", 10)->empty());
  EXPECT_FALSE(shape_text(FontFace{}, "A", 10));
}

TEST(ShapeText, RealFacesAreKernedAndMarksPositioned) {
  FontFace dejavu = must_load(kDejaVuSans);
  // Kerning: "AV" is narrower than its letters apart.
  EXPECT_LT(text_width(dejavu, "AV", 40), text_width(dejavu, "A", 40) + text_width(dejavu, "V", 40));
  // A combining mark has no advance of its own and is moved onto its base.
  auto marked = shape_text(dejavu, "e\xCC\x81", 40);  // e + U+0301
  ASSERT_TRUE(marked);
  float sum = 0;
  for (auto& g : *marked) sum += g.x_advance;
  EXPECT_NEAR(sum, text_width(dejavu, "e", 40), 0.01f);

  // Devanagari is reordered and joined by the shaper: fewer glyphs than characters.
  FontFace free_sans = must_load(kFreeSans);
  auto hindi = shape_text(free_sans, "क्षि", 30);  // ka virama ssa i-sign
  ASSERT_TRUE(hindi);
  EXPECT_LT(hindi->size(), 4u);
  for (auto& g : *hindi) EXPECT_NE(g.glyph_id, 0);
}

TEST(TextWidth, IsTheSumOfTheShapedAdvances) {
  const struct {
    std::filesystem::path path;
    std::uint32_t index;
    const char* text;
  } cases[] = {{kDejaVuSans, 0, "Wavy Tavern, naïve café."},
               {kNotoCjkRegular, kNotoJp, "吾輩は猫である。名前はまだ無い。"},
               {kNotoCjkRegular, kNotoKr, "안녕하세요, 세계"},
               {kFreeSans, 0, "नमस्ते दुनिया"}};
  for (const auto& c : cases) {
    FontFace face = must_load(c.path, c.index);
    for (float size : {16.0f, 27.5f}) {
      auto glyphs = shape_text(face, c.text, size);
      ASSERT_TRUE(glyphs);
      float sum = 0;
      for (auto& g : *glyphs) sum += g.x_advance;
      EXPECT_EQ(text_width(face, c.text, size), sum) << c.text;
      EXPECT_GT(sum, 0);
    }
  }
  FontFace face = must_load(kDejaVuSans);
  EXPECT_EQ(text_width(face, "", 20), 0);
  EXPECT_EQ(text_width(FontFace{}, "abc", 20), 0);
}

TEST(TextWidth, InvalidUtf8MeasuresAsTheReplacementCharacter) {
  FontFace face = must_load(kDejaVuSans);
  const std::pair<std::string, std::string> cases[] = {
      {"ab\xFF" "cd", "ab\xEF\xBF\xBD" "cd"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                          // a cut sequence is one subpart
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong: two
      {"x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},  // surrogate: three
  };
  for (auto& [bad, replaced] : cases) {
    EXPECT_EQ(text_width(face, bad, 20), text_width(face, replaced, 20)) << replaced;
    EXPECT_EQ(shape_text(face, bad, 20), shape_text(face, replaced, 20)) << replaced;
  }
}

// The parser reads WOFF but the shaper does not: such a face takes the unshaped path.
TEST(UnshapedPath, MapsCharactersOneByOne) {
  FontFace face = test_face(build_woff(mapped_font()), "woff");
  ASSERT_TRUE(face.parsed);
  EXPECT_EQ(face.parsed->shaper_font(), nullptr);
  EXPECT_FALSE(shape_text(face, "A", 10));

  const float f = *pixel_factor(*face.parsed, 10);
  UnshapedGlyphs glyphs("A\nI\xFFZ", *face.parsed, f);
  std::vector<ShapedGlyph> out;
  while (auto g = glyphs.next_unshaped_glyph()) out.push_back(*g);
  // The line feed is skipped; the invalid byte and 'Z' map to glyph 0.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (ShapedGlyph{6.0f, 0, 0, 1}));
  EXPECT_EQ(out[1].glyph_id, 2);
  EXPECT_FLOAT_EQ(out[1].x_advance, 7.4f);
  EXPECT_EQ(out[2].glyph_id, 0);
  EXPECT_FLOAT_EQ(out[2].x_advance, 5.0f);
  EXPECT_EQ(out[3].glyph_id, 0);

  // text_width counts the line feed's glyph; the unshaped draw skips it.
  EXPECT_FLOAT_EQ(text_width(face, "AI", 10), 13.4f);
  EXPECT_FLOAT_EQ(text_width(face, "A\nI", 10), 18.4f);
  EXPECT_EQ(text_width(face, "", 10), 0);
}

// A face keeps its parse from loading; using it leaves no trace in later results.
TEST(FaceReuse, GivesTheSameResultsAsAFreshParse) {
  const struct {
    std::filesystem::path path;
    std::uint32_t index;
    const char* text;
  } cases[] = {{kDejaVuSans, 0, "Quartz glyph, job vex! Жёлтый"},
               {kNotoCjkRegular, kNotoKr, "다람쥐 헌 쳇바퀴에 타고파"},
               {kFreeSans, 0, "हिन्दी पाठ"}};
  for (const auto& c : cases) {
    FontFace used = must_load(c.path, c.index);
    // Wear the kept face: draw, look characters up in every subtable, load outlines.
    FrameBuffer frame(400, 80, 0xFF000000);
    draw_text(frame, used, c.text, 3, 5, 23.5f, 0xFFFFFF);
    for (const CmapSubtable& table : used.parsed->subtables()) {
      (void)glyph_index({table}, U'A');
    }
    (void)outline_glyph(*used.parsed, 5);

    FontFace fresh;
    fresh.bytes = used.bytes;
    fresh.face_index = used.face_index;
    fresh.parsed = parse_face(used.bytes, used.face_index);
    ASSERT_TRUE(fresh.parsed);
    for (float size : {13.0f, 31.5f}) {
      EXPECT_EQ(shape_text(used, c.text, size), shape_text(fresh, c.text, size));
      EXPECT_EQ(text_width(used, c.text, size), text_width(fresh, c.text, size));
      const auto glyphs = shape_text(fresh, c.text, size);
      ASSERT_TRUE(glyphs);
      for (const ShapedGlyph& g : *glyphs) {
        const float f = *pixel_factor(*fresh.parsed, size);
        auto a = rasterise_glyph(*used.parsed, g.glyph_id, f);
        auto b = rasterise_glyph(*fresh.parsed, g.glyph_id, f);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a) continue;
        EXPECT_EQ(a->coverage, b->coverage);
        EXPECT_EQ(std::tie(a->left, a->top, a->width, a->height),
                  std::tie(b->left, b->top, b->width, b->height));
      }
    }
    FrameBuffer again(400, 80, 0xFF000000), from_fresh(400, 80, 0xFF000000);
    draw_text(again, used, c.text, 3, 5, 23.5f, 0xFFFFFF);
    draw_text(from_fresh, fresh, c.text, 3, 5, 23.5f, 0xFFFFFF);
    EXPECT_EQ(again.pixels, from_fresh.pixels);
    EXPECT_EQ(frame.pixels, from_fresh.pixels);
  }
}

}  // namespace
}  // namespace ossivane::text
