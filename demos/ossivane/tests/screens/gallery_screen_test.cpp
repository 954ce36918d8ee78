/*
 * Checks the gallery painter against numbers worked out by hand: paging eight entries at a time,
 * the row boxes and text colours, which regions stay as in the empty gallery, the back button's
 * hover edges, the choice of background, and how long texts are cut or shrunk. Each test builds an
 * App with make_app, sets the gallery fields, paints it and compares whole frames, rectangles
 * through same_region, or the fully covered pixels of a text found by solid_ink.
 */
#include "screens/gallery_screen.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"
#include "screens/gallery_geometry.hpp"
#include "ui/ellipsis.hpp"

namespace ossivane::screens {
namespace {

using common::Rect;
using pixels::FrameBuffer;
using testing::make_app;
using testing::pixel;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A page starts at the index rounded down to a multiple of eight and ends eight later, cut to the
// count but never before its start: 13 of 12 gives 8 to 12, and 16 of 12 gives 16 to 16. At the
// top of the range the end saturates instead of wrapping: kMax is 7 mod 8, so it rounds down to
// kMax - 7.
TEST(GalleryPage, EightFromTheIndexRoundedDownNeverPastTheCount) {
  struct Case {
    std::uint64_t index, count;
    GalleryPage page;
  };
  const Case cases[] = {
      {9, 12, {8, 12}},   {0, 12, {0, 8}},     {7, 8, {0, 8}},     {8, 8, {8, 8}},
      {12, 12, {8, 12}},  {13, 12, {8, 12}},   {16, 12, {16, 16}}, {0, 0, {0, 0}},
      {99, 200, {96, 104}}, {kMax, kMax, {kMax - 7, kMax}}, {kMax, 5, {kMax - 7, kMax - 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gallery_page(c.index, c.count), c.page) << c.index << " of " << c.count;
  }
  // Rows are 60 px high and 73 px apart, so row 7 starts at 258 + 7 * 73 = 769. The tests below
  // use the same step to find each row's texts.
  EXPECT_EQ(gallery_row_box(0), (Rect{68, 258, 432, 60}));
  EXPECT_EQ(gallery_row_box(7), (Rect{68, 769, 432, 60}));
}

// The entries differ only by index, so row i's label reads "Persona i · Sala Roja" and entry i's
// picture is art/pic{i}.
std::vector<story::GalleryEntry> entries(std::size_t n) {
  std::vector<story::GalleryEntry> out;
  for (std::size_t i = 0; i < n; ++i) {
    // Ids no catalogue knows, so the entry's own texts show.
    out.push_back({fmt::format("nodo{}", i), fmt::format("art/pic{}", i), "sala", "Sala Roja",
                   "nadie", fmt::format("Persona {}", i), "Un texto."});
  }
  return out;
}

// The pixels a text covers fully (coverage 255), where it shows its own colour exactly.
std::vector<std::size_t> solid_ink(const text::FontFace& face, std::string_view s, std::int32_t x,
                                   std::int32_t y, float size) {
  // White text on opaque black turns a pixel pure white only where the glyph covers it fully.
  // Anti-aliased edges are left out, so the check does not depend on what the gallery paints
  // beneath the text.
  FrameBuffer black(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  text::draw_text(black, face, s, x, y, size, 0xFFFFFF);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < black.pixels.size(); ++i) {
    if (black.pixels[i] == 0xFFFFFFFF) out.push_back(i);
  }
  return out;
}

bool same_region(const FrameBuffer& a, const FrameBuffer& b, const Rect& r) {
  // The 64-bit bounds keep y + height from overflowing. The rectangle must lie inside both frames,
  // because pixel indexes the buffer directly.
  for (std::int64_t y = r.y; y < std::int64_t{r.y} + r.height; ++y) {
    for (std::int64_t x = r.x; x < std::int64_t{r.x} + r.width; ++x) {
      if (pixel(a, x, y) != pixel(b, x, y)) return false;
    }
  }
  return true;
}

FrameBuffer paint(state::App& app) {
  draw_gallery_screen(app);
  return app.frame;
}

TEST(GalleryScreen, SecondPageOfTwelveWithTheTenthSelected) {
  state::App app = make_app();
  app.gallery_entries = entries(12);
  app.gallery_total = 30;
  // Index 9 puts the page at entries 8 to 11, so row k shows entry 8 + k with the number k + 9
  // ("09" to "12"). Only row 1 (entry 9) takes the selected colour.
  app.gallery_index = 9;
  const FrameBuffer got = paint(app);

  const text::FontSet& fonts = *app.fonts;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t i = 8 + k;
    const std::int32_t y = 258 + 73 * static_cast<std::int32_t>(k);
    for (std::size_t p : solid_ink(fonts.bold, fmt::format("{:02}", i + 1), 86, y + 18, 15)) {
      ASSERT_EQ(got.pixels[p], 0xFFF4C77Eu) << "number of row " << k;
    }
    const std::uint32_t label_colour = i == 9 ? 0xFFFFF3F8 : 0xFFDEC4D1;
    const std::string label = fmt::format("Persona {} · Sala Roja", i);
    for (std::size_t p : solid_ink(fonts.regular, label, 133, y + 17, 17)) {
      ASSERT_EQ(got.pixels[p], label_colour) << "label of row " << k;
    }
  }
  // Rows 4 to 7 stay bare: the sidebar there is as in the empty gallery.
  app.gallery_entries.clear();
  // The index stays at 9 with no entries. Rows 4 to 7 must match this frame, so the page paints
  // nothing for its unfilled slots, while row 3, the last filled row, must differ.
  const FrameBuffer empty = paint(app);
  for (std::size_t k = 4; k < 8; ++k) {
    EXPECT_TRUE(same_region(got, empty, gallery_row_box(k))) << "row " << k;
  }
  EXPECT_FALSE(same_region(got, empty, gallery_row_box(3)));
}

TEST(GalleryScreen, AnIndexPastTheEndSelectsNothingAndHasNoCaption) {
  state::App app = make_app();
  app.gallery_entries = entries(12);
  // Index 12 of 12 still yields the page 8 to 12, so four rows are painted, yet none is in the
  // selected colour.
  app.gallery_index = 12;
  const FrameBuffer past = paint(app);
  app.gallery_entries.clear();
  app.gallery_index = 0;
  const FrameBuffer empty = paint(app);

  for (std::size_t k = 0; k < 4; ++k) {
    const std::string label = fmt::format("Persona {} · Sala Roja", 8 + k);
    for (std::size_t p :
         solid_ink(app.fonts->regular, label, 133, 258 + 73 * static_cast<std::int32_t>(k) + 17, 17)) {
      ASSERT_EQ(past.pixels[p], 0xFFDEC4D1u) << "row " << k << " is not selected";
    }
  }
  // No caption panel, no heading above the picture; the previous and next buttons are there.
  EXPECT_TRUE(same_region(past, empty, {580, 800, 780, 200}));  // left of the buttons
  EXPECT_TRUE(same_region(past, empty, {548, 60, 1372, 100}));
  EXPECT_FALSE(same_region(past, empty, kGalleryPrevious));
  EXPECT_FALSE(same_region(past, empty, kGalleryNext));
}

TEST(GalleryScreen, EmptyGalleryDrawsTheBackButtonOnly) {
  state::App app = make_app();
  const FrameBuffer empty = paint(app);
  // The backdrop is rebuilt by hand: the gradient, then darkened sidebar, top band and bottom
  // band, whose widths and heights sum to 1920 and 1080. make_app supplies no pictures, so no menu
  // picture lies beneath them.
  FrameBuffer backdrop(pixels::kFrameWidth, pixels::kFrameHeight, 0);
  pixels::fill_vertical_gradient(backdrop, {{9, 5, 18}, {27, 11, 26}});
  pixels::fill_rect(backdrop, 0, 0, 548, 1080, 0xE508040E);
  pixels::fill_rect(backdrop, 548, 0, 1372, 154, 0xA6090512);
  pixels::fill_rect(backdrop, 548, 788, 1372, 292, 0xDB090512);
  EXPECT_TRUE(same_region(empty, backdrop, {548, 780, 1372, 300}));  // no caption or buttons
  EXPECT_FALSE(same_region(empty, backdrop, kGalleryBack));
  EXPECT_FALSE(same_region(empty, backdrop, {626, 400, 600, 40}));  // the empty title

  // Without fonts: the backdrop and the darkening only.
  app.fonts.reset();
  EXPECT_TRUE(paint(app).pixels == backdrop.pixels);
}

TEST(GalleryScreen, BackButtonHoverIncludesItsEdges) {
  state::App app = make_app();
  // Hovered actions paint pure red, so the single pixel (100, 935) inside the back button tells
  // whether it counts as hovered.
  app.style_sheet = ui::parse_menu_style(
      ".gallery-action:hover { background: #ff0000; background-bottom: #ff0000; }");
  struct Case {
    std::int32_t x, y;
    bool hover;
  };
  // Hover runs from x 68 to 500 and reaches y 944, both ends included. One pixel further right or
  // lower, or a pointer at -1, -1, is no hover.
  for (const Case c : {Case{500, 944, true}, Case{68, 878, true}, Case{501, 944, false},
                       Case{500, 945, false}, Case{-1, -1, false}}) {
    app.mouse_x = c.x, app.mouse_y = c.y;
    const FrameBuffer f = paint(app);
    EXPECT_EQ(pixel(f, 100, 935) == 0xFFFF0000u, c.hover) << c.x << ", " << c.y;
  }
}

TEST(GalleryScreen, BackgroundIsTheSelectedPictureElseTheMenuPictureElseTheGradient) {
  testing::FakePictures pictures;
  pictures.add("art/pic1.png", FrameBuffer(20, 10, 0xFF00FF00));
  pictures.add("native_1080p/title/menu_bg_candy.png", FrameBuffer(20, 10, 0xFF0000FF));
  struct Case {
    const char* what;
    std::size_t count;
    std::uint64_t index;
    bool menu_picture;
    std::uint32_t corner;  // pixel 0, 0; 0 for the gradient
  };
  const Case cases[] = {
      {"the selected entry's picture", 3, 1, true, 0xFF00FF00},
      {"its picture missing: the menu picture", 3, 2, true, 0xFF0000FF},
      {"no selection: the menu picture", 3, 5, true, 0xFF0000FF},
      {"neither: the gradient", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    state::App app = make_app();
    testing::FakePictures only_entry;
    only_entry.add("art/pic1.png", FrameBuffer(20, 10, 0xFF00FF00));
    // With count 0, the source holding only the entry's picture leaves the menu picture missing,
    // which forces the gradient.
    app.images.source = c.menu_picture ? pictures.source() : only_entry.source();
    app.gallery_entries = entries(c.count);
    app.gallery_index = c.index;
    app.show_art = true;
    // The whole frame is compared. Only the background may appear: the 20x10 picture at the top
    // left over the untouched start fill, or the gradient everywhere.
    FrameBuffer want = app.frame;
    if (c.corner == 0) pixels::fill_vertical_gradient(want, {{9, 5, 18}, {27, 11, 26}});
    else pixels::fill_rect(want, 0, 0, 20, 10, c.corner);
    EXPECT_TRUE(paint(app).pixels == want.pixels) << c.what;
  }
}

TEST(GalleryScreen, ListLabelsAreCutToTheirRoom) {
  state::App app = make_app();
  app.gallery_entries = entries(2);
  app.gallery_entries[0].speaker_name = "Doña Encarnación de los Santos Almendros";
  app.gallery_entries[0].room_name = "Ventanilla del Registro de Almas Sobrantes";
  // Forty-one smileys chained by zero-width joiners make row 1's label one run far wider than 330
  // px.
  std::string joined = "\u263A";
  for (int i = 0; i < 40; ++i) joined += "\u200D\u263A";
  app.gallery_entries[1].speaker_name = joined;
  app.gallery_index = 0;
  const FrameBuffer got = paint(app);
  const text::FontFace& regular = app.fonts->regular;
  const std::string long_label = app.gallery_entries[0].speaker_name + " · " +
                                 app.gallery_entries[0].room_name;
  // Row 0's label at 17 px, cut to 330 px. It is selected (index 0), hence the selected colour
  // below.
  const std::string cut = ui::cut_with_ellipsis(regular, long_label, 17, 330);
  ASSERT_TRUE(cut.ends_with("\u2026"));
  for (std::size_t p : solid_ink(regular, cut, 133, 258 + 17, 17)) {
    ASSERT_EQ(got.pixels[p], 0xFFFFF3F8u);
  }
  // One cluster wider than the room: the ellipsis alone.
  for (std::size_t p : solid_ink(regular, "\u2026", 133, 258 + 73 + 17, 17)) {
    ASSERT_EQ(got.pixels[p], 0xFFDEC4D1u);
  }
}

TEST(GalleryScreen, ASceneTextLongerThanThreeLinesShrinksToStayAboveTheControls) {
  state::App app = make_app();
  app.gallery_entries = entries(1);
  const text::FontFace& face = app.fonts->regular;
  const auto painted_with = [&](const std::string& scene) {
    app.gallery_entries[0].text = scene;
    return paint(app);
  };
  const FrameBuffer bare = painted_with("");
  std::string three, four;
  for (int k = 0; k < 9; ++k) three += "Una palabra larga más ";
  for (int k = 0; k < 12; ++k) four += "Una palabra larga más ";
  ASSERT_EQ(text::wrap_text(face, three, 700, 19.0f).size(), 3u);
  ASSERT_EQ(text::wrap_text(face, four, 700, 19.0f).size(), 4u);

  // Three lines keep their 19 px.
  FrameBuffer expected = bare;
  // The block starts at y 870 with 31 px lines, so a fourth line would start at 870 + 3 * 31 =
  // 963, inside the region checked below.
  text::draw_text_block(expected, face, three, 620, 870, 700, 31, 19.0f, 0xFFEDF5);
  EXPECT_TRUE(testing::differences(painted_with(three), expected).empty());

  // Four lines' worth is drawn smaller in three: below the third line, where the controls
  // hint and a fourth line would meet, the frame is as without a scene text.
  const FrameBuffer got = painted_with(four);
  EXPECT_TRUE(same_region(got, bare, {620, 958, 710, 32}));
  EXPECT_FALSE(same_region(got, bare, {620, 870, 700, 84}));
}

}  // namespace
}  // namespace ossivane::screens
