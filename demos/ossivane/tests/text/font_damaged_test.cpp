// Damaged font files: whatever the parser still accepts must measure, wrap and draw without
// harm, and what it rejects is skipped.
#include <gtest/gtest.h>

#include <random>

#include "font_test_support.hpp"
#include "text/glyph_outline.hpp"
#include "text/text_draw.hpp"
#include "text/text_shaping.hpp"
#include "text/text_wrap.hpp"

namespace ossivane::text {
using pixels::FrameBuffer;
namespace {

using namespace testing;

// True when the parser accepted the bytes.
bool exercise(const std::vector<std::uint8_t>& bytes) {
  // The face is assembled by hand from the same shared buffer the parser was given.
  auto shared = std::make_shared<const FontBytes>(bytes);
  std::unique_ptr<ParsedFace> parsed = parse_face(shared, 0);
  if (!parsed) return false;
  FontFace face;
  face.bytes = shared;
  face.parsed = std::move(parsed);
  // At size 40 the text is taller than this 32-pixel frame, and it starts at x = −3, so drawing
  // must clip on several sides.
  FrameBuffer frame(64, 32, 0xFF000000);
  for (float size : {12.0f, 40.0f}) {
    (void)text_width(face, "AIV A\n\xFFZ", size);
    (void)wrap_text(face, "AIV A IV\nA", 20, size);
    // The text holds a line break and the lone byte 0xFF, which is no valid UTF-8.
    draw_text(frame, face, "AIV A\n\xFFZ", -3, 2, size, 0xFFFFFF);
  }
  // Ids 0 to 7 reach past the five glyphs of the intact test font, so out-of-range ids get
  // outlined as well.
  for (std::uint32_t g = 0; g < 8; ++g) (void)outline_glyph(*face.parsed, static_cast<std::uint16_t>(g));
  return true;
}

TEST(DamagedFonts, FlippedAndCutBytesNeverBreakTheTextOperations) {
  TestFont font = basic_test_font();
  font.cmaps = {{3, 1, 4, {{'A', 1}, {'I', 2}, {' ', 3}, {'V', 4}}}, {3, 10, 12, {{'Z', 4}}}};
  const std::vector<std::uint8_t> good = build_truetype(font);
  ASSERT_TRUE(exercise(good));
  // A fixed seed makes every run apply the same damage, so a failure repeats.
  std::mt19937 random(1234);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = good;
    const int flips = 1 + static_cast<int>(random() % 6);
    // Each round overwrites 1 to 6 random bytes with random values.
    for (int i = 0; i < flips; ++i) bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
    accepted += exercise(bad);
  }
  EXPECT_GT(accepted, 100) << "most damage lands where the parser still accepts the file";
  // Prefixes of 0, 7, 14 and so on bytes; only their surviving the operations is checked.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    exercise(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  // Far-reaching coordinates: a glyph much larger than its em.
  TestFont wide = basic_test_font();
  // Corners near the 16-bit coordinate limit, far outside the em square.
  wide.glyphs[1] = {{{-16000, -16000}, {-16000, 16000}, {16000, 16000}, {16000, -16000}}};
  wide.cmaps = font.cmaps;
  EXPECT_TRUE(exercise(build_truetype(wide)));
}

}  // namespace
}  // namespace ossivane::text
