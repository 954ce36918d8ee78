// One line in each interface language, each drawn with its own font set, written as a PNG
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/process.hpp"
#include "support/look.hpp"
#include "text/font_discovery.hpp"
#include "text/text_draw.hpp"
#include "text/text_shaping.hpp"

namespace ossivane::text {
using pixels::FrameBuffer;
namespace {

// Pairs a language code, used both to load the fonts and as the drawn label, with the line to
// shape and draw in that language.
struct Sample {
  const char* code;
  const char* line;
};

// There are eleven samples. The frame height kRow * 11 + 24 below is sized for that count, so it
// has to change with the list.
constexpr Sample kSamples[] = {
    {"es", "El faro guarda la memoria del puerto: ¿quién encendió la lámpara?"},
    {"en", "The lighthouse keeps the harbour's memory: who lit the lamp?"},
    {"de", "Der Leuchtturm bewahrt das Gedächtnis des Hafens: Wer zündete die Lampe an?"},
    {"zh-Hans", "灯塔守护着港口的记忆：是谁点亮了灯？"},
    {"zh-Hant", "燈塔守護著港口的記憶：是誰點亮了燈？"},
    {"hi", "प्रकाशस्तंभ बंदरगाह की स्मृति संभालता है: दीपक किसने जलाया?"},
    {"ru", "Маяк хранит память гавани: кто зажёг лампу?"},
    {"ja", "灯台は港の記憶を守っている。誰がランプを灯したのか？"},
    {"ko", "등대는 항구의 기억을 지킨다: 누가 등불을 켰을까?"},
    {"la", "Pharus memoriam portus servat: quis lucernam accendit?"},
    {"eo", "La lumturo gardas la memoron de la haveno: kiu ŝaltis la lampon?"},
};

TEST(TextLanguages, EachLanguageDrawsItsLineWithItsOwnFonts) {
  common::process::FakeProcess env({}, {});  // the system's own fonts
  constexpr std::int32_t kRow = 64;
  // The frame is 1500 x 728, filled with the background colour that the counts below look for.
  FrameBuffer frame(1500, kRow * 11 + 24, 0xFFF7F3EA);
  std::int32_t y = 12;
  for (const Sample& s : kSamples) {
    std::optional<FontSet> set = load_font_set(s.code);
    ASSERT_TRUE(set) << s.code;
    // Every character of the line has a glyph in the language's regular face.
    auto glyphs = shape_text(set->regular, s.line, 30);
    ASSERT_TRUE(glyphs) << s.code;
    // Glyph id 0 is the missing glyph, so a zero means the regular face lacks one of the line's
    // characters.
    for (const ShapedGlyph& g : *glyphs) EXPECT_NE(g.glyph_id, 0) << s.code;

    const std::size_t before = std::count(frame.pixels.begin(), frame.pixels.end(), 0xFFF7F3EAu);
    draw_text(frame, set->display, s.code, 16, y + 4, 26, 0x8A3B12);
    draw_text(frame, set->regular, s.line, 130, y, 30, 0x1B2430);
    const std::size_t after = std::count(frame.pixels.begin(), frame.pixels.end(), 0xFFF7F3EAu);
    // More than 500 background pixels must have changed once the code and the line are drawn,
    // which shows both draws put down ink.
    EXPECT_GT(before - after, 500u) << s.code;
    // The line starts at x = 130, so its rounded width must fit in the 1370 pixels left of the
    // 1500-wide frame.
    EXPECT_LE(std::lround(text_width(set->regular, s.line, 30)), 1500 - 130) << s.code;
    y += kRow;
  }
  const auto path = testing::write_look(frame, "text-languages");
  ASSERT_FALSE(path.empty());
  std::printf("wrote %s\n", path.c_str());
}

}  // namespace
}  // namespace ossivane::text
