/*
 * Checks the options screen's hit boxes and how it picks a face and size for each language's
 * native name. The hover table is worked out independently of options_hovered and options_box. The
 * painting tests go through ScreenTest, fill every script key of language_fonts so that painting
 * loads no font, and compare single grid cells copied out by cell_of. Tests that need system fonts
 * are skipped where the platform has none.
 */
#include "screens/options_screen.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace ossivane::screens {
namespace {

using testing::pixel;

// There are two columns of cells: x 184 to 676 for positions 0 to 5, and x 704 to 1196 for
// positions 6 to 10, with a gap from 677 to 703. The right column has no cell level with position
// 5, so (704, 720) hits nothing. Positions 11 and 12 are the buttons at x 1308 to 1728.
TEST(OptionsBoxes, HoverTableOfTheGridAndTheButtons) {
  struct Case {
    std::int32_t x, y;
    std::optional<std::uint64_t> position;
  };
  const Case cases[] = {
      {184, 350, 0},    {676, 410, 0},          {677, 350, std::nullopt}, {703, 350, std::nullopt},
      {704, 350, 6},    {1196, 410, 6},         {1197, 400, std::nullopt},
      {184, 411, std::nullopt},                 {184, 424, 1},            {400, 720, 5},
      {676, 780, 5},    {1196, 706, 10},        {704, 720, std::nullopt}, {1196, 780, std::nullopt},
      {900, 750, std::nullopt},                 {1308, 608, 11},          {1728, 682, 11},
      {1308, 683, std::nullopt},                {1500, 731, std::nullopt}, {1308, 732, 12},
      {1728, 800, 12},  {1729, 800, std::nullopt}, {1500, 801, std::nullopt},
      {-1, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(options_hovered(c.x, c.y), c.position) << c.x << "," << c.y;
  }
  // Box 10 covers x 704 to 1195 and y 646 to 705, yet the table finds position 10 at (1196, 706).
  // Hover therefore counts one pixel past the right and bottom edges. Position 13 has no box.
  EXPECT_EQ(options_box(10), (common::Rect{704, 646, 492, 60}));
  EXPECT_EQ(options_box(13), std::nullopt);
}

class OptionsScreenTest : public testing::ScreenTest {
 protected:
  // Every script key already present, so painting loads nothing and uses exactly these faces.
  static void fill_language_fonts(state::App& app, const std::optional<text::FontFace>& face) {
    for (const char* key : {"en", "zh-Hans", "zh-Hant", "hi", "ja", "ko"}) {
      app.language_fonts[key] = face;
    }
  }

  // The cell of grid position p, as painted.
  static pixels::FrameBuffer cell_of(const state::App& app, std::uint64_t p) {
    // p must be a position that has a box, 0 to 12. Copying into a buffer of the cell's own size
    // lets cells be compared by their pixels alone.
    const common::Rect r = *options_box(p);
    pixels::FrameBuffer out(static_cast<std::uint64_t>(r.width), static_cast<std::uint64_t>(r.height), 0);
    for (std::int32_t y = 0; y < r.height; ++y) {
      for (std::int32_t x = 0; x < r.width; ++x) {
        out.pixels[static_cast<std::size_t>(y * r.width + x)] = pixel(app.frame, r.x + x, r.y + y);
      }
    }
    return out;
  }
};

TEST_F(OptionsScreenTest, NameFaceComesFromTheLanguageFontsElseTheSet) {
  const auto en = text::load_font_set("en");
  const auto ja = text::load_font_set("ja");
  if (!en || !ja) GTEST_SKIP() << "no system fonts";
  const OptionsLanguage& japanese = options_languages()[7];
  const OptionsLanguage& english = options_languages()[0];
  ASSERT_EQ(japanese.language, story::Language::Japanese);
  ASSERT_EQ(japanese.script_key, "ja");

  text::LanguageFontMap fonts;
  fonts["ja"] = ja->regular;
  fonts["en"] = std::nullopt;
  // Both calls must return the map's own face, compared by address. A script's face wins whether
  // or not its language is the current one.
  EXPECT_EQ(&native_name_face(fonts, *en, japanese, story::Language::Japanese), &*fonts["ja"]);
  EXPECT_EQ(&native_name_face(fonts, *en, japanese, story::Language::Spanish), &*fonts["ja"]);
  // A key holding no face, or no key at all: the set's regular face, bold when current.
  EXPECT_EQ(&native_name_face(fonts, *en, english, story::Language::Spanish), &en->regular);
  EXPECT_EQ(&native_name_face(fonts, *en, english, story::Language::English), &en->bold);
  fonts.erase("ja");
  EXPECT_EQ(&native_name_face(fonts, *en, japanese, story::Language::Spanish), &en->regular);
  EXPECT_EQ(&native_name_face(fonts, *en, japanese, story::Language::Japanese), &en->bold);
}

TEST_F(OptionsScreenTest, NamesAreDrawnInTheChosenFace) {
  state::App app = make_app(story::Language::Japanese, true);
  if (!app.fonts) GTEST_SKIP() << "no system fonts";
  const std::optional<text::FontFace> regular = app.fonts->regular, bold = app.fonts->bold;
  // The cursor sits on a button (12) rather than on cell 7 or cell 8.
  app.options_cursor = 12;

  // No face for any script: the current language's name in bold, the others in regular.
  fill_language_fonts(app, std::nullopt);
  draw_options_screen(app);
  const pixels::FrameBuffer japanese_plain = cell_of(app, 7), korean_plain = cell_of(app, 8);

  // With bold in every key, cell 7, already bold as the current language, is unchanged, while cell
  // 8 turns from regular to bold. Regular then does the reverse, so a script face replaces the
  // bold of the current language.
  fill_language_fonts(app, bold);
  draw_options_screen(app);
  EXPECT_EQ(cell_of(app, 7).pixels, japanese_plain.pixels);
  EXPECT_NE(cell_of(app, 8).pixels, korean_plain.pixels);

  fill_language_fonts(app, regular);
  draw_options_screen(app);
  EXPECT_NE(cell_of(app, 7).pixels, japanese_plain.pixels);
  EXPECT_EQ(cell_of(app, 8).pixels, korean_plain.pixels);
}

TEST_F(OptionsScreenTest, NameWiderThanItsRoomDropsTo18Px) {
  const auto en = text::load_font_set("en");
  if (!en) GTEST_SKIP() << "no system fonts";
  const text::FontFace& face = en->regular;
  auto width = [&](std::string_view s, float size) { return std::lround(text::text_width(face, s, size)); };
  // Grow a name until it just passes 242 px at 21 px.
  std::string name = "Esperanto";
  while (width(name, 21.0f) <= 242) name += "o";
  std::string fits = name.substr(0, name.size() - 1);
  ASSERT_LE(width(fits, 21.0f), 242);
  EXPECT_EQ(native_name_size(face, fits), 21.0f);
  EXPECT_EQ(native_name_size(face, name), 18.0f);
  const std::string long_name = name + name;  // wider than 242 px at 18 px too
  ASSERT_GT(width(long_name, 18.0f), 242);
  // 18 px is the floor: a name too wide even at 18 px is not shrunk further.
  EXPECT_EQ(native_name_size(face, long_name), 18.0f);
}

}  // namespace
}  // namespace ossivane::screens
