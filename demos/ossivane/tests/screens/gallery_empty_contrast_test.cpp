// The empty gallery's title and body stand on the undarkened middle of the menu picture. Every
// pixel behind them must leave them readable by the WCAG 2 contrast ratio: the body at least
// 4.5:1, the large title at least 3:1. The background is the gallery painted without fonts
// (the painter stops after its darkening); the text boxes come from the real fonts' layout.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app_fixture.hpp"
#include "images/image_store.hpp"
#include "screens/gallery_screen.hpp"
#include "story/localizer.hpp"
#include "text/text.hpp"

namespace ossivane::screens {
namespace {

using story::Language;

// Where the gallery painter places the empty state. The ink check below fails when the
// painter draws its texts anywhere else.
constexpr std::int64_t kTitleX = 626, kTitleY = 400;
constexpr float kTitleSize = 39.0f;
constexpr std::int64_t kBodyX = 630, kBodyY = 470, kBodyLineHeight = 38;
constexpr std::int32_t kBodyWidth = 1000;
constexpr float kBodySize = 23.0f;
constexpr std::uint32_t kTitleColour = 0xFFD8E8, kBodyColour = 0xD3B6C5;
// Anti-aliased edges may reach a pixel past a glyph's layout box.
constexpr std::int64_t kMargin = 2;

double linear(std::uint32_t channel) {
  const double c = static_cast<double>(channel & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(std::uint32_t rgb) {
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

double contrast(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// [x0, x1) x [y0, y1)
struct Box {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(std::int64_t x, std::int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  Box grown(std::int64_t m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};

// The layout box of one line drawn at (x, y): its advance wide, ascender to descender high.
Box line_box(const text::FontFace& face, std::string_view line, std::int64_t x, std::int64_t y,
             float size) {
  const auto f = text::pixel_factor(*face.parsed, size);
  if (!f) throw std::runtime_error("face without a pixel factor");
  const double height = static_cast<double>(face.parsed->ascender() - face.parsed->descender()) * *f;
  const double width = text::text_width(face, line, size);
  return {x, y, x + static_cast<std::int64_t>(std::ceil(width)),
          y + static_cast<std::int64_t>(std::ceil(height))};
}

struct EmptyState {
  Box title;
  Box body;
  std::size_t body_lines = 0;
};

EmptyState empty_state_boxes(const state::App& app, const text::FontSet& fonts) {
  EmptyState s;
  s.title = line_box(fonts.display, story::ui_text(app.localizer, "gallery.empty_title"), kTitleX,
                     kTitleY, kTitleSize);
  const auto lines = text::wrap_text(fonts.regular, story::ui_text(app.localizer, "gallery.empty_body"),
                                     kBodyWidth, kBodySize);
  s.body_lines = lines.size();
  s.body = {kBodyX, kBodyY, kBodyX, kBodyY};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Box b = line_box(fonts.regular, lines[k], kBodyX,
                           kBodyY + static_cast<std::int64_t>(k) * kBodyLineHeight, kBodySize);
    s.body.x1 = std::max(s.body.x1, b.x1);
    s.body.y1 = std::max(s.body.y1, b.y1);
  }
  s.title = s.title.grown(kMargin);
  s.body = s.body.grown(kMargin);
  return s;
}

struct Lowest {
  double ratio = 1e9;
  std::int64_t x = 0, y = 0;
};

Lowest lowest_contrast(const pixels::FrameBuffer& frame, const Box& box, std::uint32_t colour) {
  Lowest low;
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    for (std::int64_t x = box.x0; x < box.x1; ++x) {
      const double r = contrast(testing::pixel(frame, x, y) & 0xFFFFFF, colour);
      if (r < low.ratio) low = {r, x, y};
    }
  }
  return low;
}

state::App empty_gallery(Language language, bool with_fonts) {
  state::App app = testing::base_app(language, with_fonts);  // the embedded pictures
  app.gallery_entries.clear();
  app.gallery_index = 0;
  return app;
}

struct Case {
  Language language;
  const char* code;
  std::size_t body_lines;
};

TEST(EmbeddedPicturesEmptyGallery, EveryPixelBehindTheTextsLeavesThemReadable) {
  // The ratio's known ends: black on white, and #777 on white just under 4.5.
  ASSERT_NEAR(contrast(0xFFFFFF, 0x000000), 21.0, 1e-9);
  ASSERT_NEAR(contrast(0x777777, 0xFFFFFF), 4.48, 0.005);
  for (const Case& c : {Case{Language::Spanish, "es", 1}, Case{Language::Russian, "ru", 2}}) {
    SCOPED_TRACE(c.code);
    const text::FontSet& fonts = testing::font_set(c.language);

    state::App bare = empty_gallery(c.language, false);
    ASSERT_TRUE(images::load_image(bare.images, "native_1080p/title/menu_bg_candy",
                                   images::ArtVariant::Original));
    draw_gallery_screen(bare);
    const EmptyState boxes = empty_state_boxes(bare, fonts);
    EXPECT_EQ(boxes.body_lines, c.body_lines);

    // The painted texts lie inside these boxes: in the picture's clear band (right of the
    // sidebar, between the heading band and the bottom band) fonts change nothing else.
    state::App full = empty_gallery(c.language, true);
    draw_gallery_screen(full);
    std::size_t title_ink = 0, body_ink = 0, stray = 0;
    for (const auto& [x, y] : testing::differences(bare.frame, full.frame)) {
      if (x < 548 || y < 154 || y >= 788) continue;
      if (boxes.title.contains(x, y)) {
        ++title_ink;
      } else if (boxes.body.contains(x, y)) {
        ++body_ink;
      } else if (stray++ < 5) {
        ADD_FAILURE() << "ink outside the text boxes at " << x << "," << y;
      }
    }
    EXPECT_GT(title_ink, 200u);
    EXPECT_GT(body_ink, 500u);
    EXPECT_EQ(stray, 0u);

    const Lowest title = lowest_contrast(bare.frame, boxes.title, kTitleColour);
    const Lowest body = lowest_contrast(bare.frame, boxes.body, kBodyColour);
    fmt::print("empty gallery {}: title box {},{}-{},{} lowest {:.2f}:1, body box {},{}-{},{} "
               "lowest {:.2f}:1\n",
               c.code, boxes.title.x0, boxes.title.y0, boxes.title.x1, boxes.title.y1, title.ratio,
               boxes.body.x0, boxes.body.y0, boxes.body.x1, boxes.body.y1, body.ratio);
    EXPECT_GE(title.ratio, 3.0) << "at " << title.x << "," << title.y;
    EXPECT_GE(body.ratio, 4.5) << "at " << body.x << "," << body.y;
  }
}

}  // namespace
}  // namespace ossivane::screens
