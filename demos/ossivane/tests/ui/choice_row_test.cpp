#include "ui/choice_row.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "common/process.hpp"
#include "common/saturate.hpp"
#include "style_fixture.hpp"

namespace ossivane::ui {
namespace {

using pixels::blend_pixel;
using pixels::FrameBuffer;
using testing::style_of;

constexpr std::uint32_t kBack = 0xFF203040;
constexpr std::int32_t kX = 40, kY = 20;

const text::FontSet& fonts() {
  static const text::FontSet set = [] {
    common::process::FakeProcess env({}, {});  // the system's own fonts
    auto s = text::load_font_set("en");
    if (!s) throw std::runtime_error("no Latin fonts");
    return std::move(*s);
  }();
  return set;
}

// A row whose panel draws nothing, so only the row's own layers show: a green marker border,
// a blue marker background, yellow marker core and number, white label, red glow.
std::string plain_row(const std::string& more = "") {
  return "background: #00000000; background-bottom: #00000000; border-color: #00000000; "
         "glow: #ff0000; marker-border-color: #00ff00; marker-background: #0000ff; "
         "marker-color: #ffff00; color: #ffffff; font-size: 25; " + more;
}

struct Row {
  std::int32_t w = 1240, h = 92;
  std::string label = "Hold the lantern";
  bool selected = false;
  float hover = 0;
  bool pressed = false;
};

FrameBuffer paint(const ComputedStyle& s, const Row& r) {
  FrameBuffer f(1400, 140, kBack);
  draw_choice_row(f, fonts(), kX, kY, r.w, r.h, r.label, 3, r.selected, r.hover, r.pressed, s);
  return f;
}

std::uint32_t at(const FrameBuffer& f, std::int64_t x, std::int64_t y) {
  return f.pixels[static_cast<std::size_t>(y) * f.width + static_cast<std::size_t>(x)];
}

std::uint32_t over(std::uint32_t under, std::uint32_t argb) {
  return blend_pixel(under, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

TEST(ChoiceRow, MarkerSizeAndPlace) {
  struct Case {
    std::string style;
    std::int32_t h;
    std::int64_t size, offset;  // marker size and its centre's distance from the row's left
  };
  const Case cases[] = {
      {"", 30, 24, 52},                                       // max(30 - 14, 24) = 24
      {"marker-size: 40; marker-offset-x: 54;", 92, 40, 54},  // the sheet's values
      {"", 92, 38, 52},
      {"marker-size: 10;", 200, 24, 52},                      // never below 24
      {"marker-size: 100; marker-offset-x: 0;", 60, 46, 31},  // h - 14, and half + 8
      {"marker-size: 40.5;", 92, 41, 52},                     // rounded
  };
  for (const Case& c : cases) {
    Row r;
    r.h = c.h;
    const FrameBuffer f = paint(style_of(plain_row(c.style), "button"), r);
    std::int64_t left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (std::int64_t y = 0; y < 140; ++y) {
      for (std::int64_t x = 0; x < 1400; ++x) {
        if (at(f, x, y) != 0xFF00FF00) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    // The border diamond has half-size size / 2 + 1 around (x + offset, y + h / 2).
    const std::int64_t half = c.size / 2;
    EXPECT_EQ(left, kX + c.offset - half - 1) << c.style << " h " << c.h;
    EXPECT_EQ(right, kX + c.offset + half + 1) << c.style << " h " << c.h;
    EXPECT_EQ(top, kY + c.h / 2 - half - 1) << c.style << " h " << c.h;
    EXPECT_EQ(bottom, kY + c.h / 2 + half + 1) << c.style << " h " << c.h;
  }
}

TEST(ChoiceRow, LabelPlaceSizeAndShadow) {
  const std::string label = "Hold the lantern";
  const float lw = std::round(text::text_width(fonts().regular, label, 25));
  // With the default marker (38 at 52) the room is w - (52 + 19) - 60.
  const std::int32_t tight = static_cast<std::int32_t>(lw * 14.5f / 25) - 3 + 131;
  struct Case {
    std::string style;
    std::int32_t w, h;
    std::int64_t label_x;  // from the row's left
    float size;            // 0: shrunk once to the room
  };
  const Case cases[] = {
      {"marker-size: 40; marker-offset-x: 54;", 1240, 92, 98, 25},  // 54 + 20 + 24
      {"", 1240, 30, 88, 25},                                       // marker 24: 52 + 12 + 24
      {"font-size: 10;", 1240, 92, 95, 16},                         // never below 16
      {"opacity: 0.46;", 1240, 92, 95, 25},  // the label keeps its full colour
      {"", 330, 92, 95, 0},                  // a room of 199
      {"", tight, 92, 95, 14.5f},            // a room too small even for 14.5
  };
  for (const Case& c : cases) {
    const ComputedStyle s = style_of(plain_row(c.style), "button");
    Row r;
    r.w = c.w, r.h = c.h, r.label = label;
    const FrameBuffer f = paint(s, r);
    r.label = "";
    FrameBuffer want = paint(s, r);

    const float room = static_cast<float>(c.w - 131);
    ASSERT_EQ(c.w < 1240, room < lw);
    const float size = c.size != 0 ? c.size : 25 * room / lw;
    ASSERT_GE(size, 14.5f);
    const std::int32_t lx = kX + static_cast<std::int32_t>(c.label_x);
    const std::int32_t ly = kY + (c.h - common::round_i32(size)) / 2 - 1;
    text::draw_text(want, fonts().regular, label, lx + 1, ly + 1, size, 0x100713);
    text::draw_text(want, fonts().regular, label, lx, ly, size, 0xFFFFFF);
    EXPECT_TRUE(f.pixels == want.pixels) << c.style << " " << c.w << "x" << c.h;
  }
  ASSERT_LT(25 * static_cast<float>(tight - 131) / lw, 14.5f);
}

TEST(ChoiceRow, TrailingMarkAndSelectionOutline) {
  struct Case {
    bool selected;
    const char* mark;
    float size;
  };
  for (const Case c : {Case{true, "\u00BB", 21}, Case{false, "\u203A", 19}}) {
    Row r;
    r.selected = c.selected;
    // The mark is drawn in the marker colour: two colours show exactly its pixels.
    const FrameBuffer red = paint(style_of(plain_row("marker-color: #ff0000;"), "button"), r);
    const FrameBuffer green = paint(style_of(plain_row("marker-color: #00ff00;"), "button"), r);
    const std::int32_t mw = common::round_i32(text::text_width(fonts().display, c.mark, c.size));
    FrameBuffer alone(1400, 140, 0xFF000000);
    text::draw_text(alone, fonts().display, c.mark, kX + r.w - mw - 15,
                    kY + (r.h - common::round_i32(c.size)) / 2 - 2, c.size, 0xFFFFFF);
    std::set<std::pair<std::int64_t, std::int64_t>> drawn, want;
    for (std::int64_t y = 0; y < 140; ++y) {
      for (std::int64_t x = kX + r.w - 80; x < 1400; ++x) {
        if (at(red, x, y) != at(green, x, y)) drawn.insert({x, y});
        if (at(alone, x, y) != 0xFF000000) want.insert({x, y});
      }
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(drawn, want) << c.mark;
    // The outline two pixels outside the row, in the glow colour at round(0.2 * 255) = 51.
    const std::uint32_t ring = c.selected ? over(kBack, 0x33FF0000) : kBack;
    EXPECT_EQ(at(red, kX - 2, kY + r.h / 2), ring);
    EXPECT_EQ(at(red, kX + r.w + 1, kY + r.h / 2), ring);
    EXPECT_EQ(at(red, kX - 1, kY + r.h / 2), kBack);
  }
}

TEST(ChoiceRow, HoverWashAndBarGrowWithTheEasedValue) {
  struct Case {
    float hover;
    bool pressed;
    std::uint32_t wash;   // alpha byte of the wash
    std::int64_t bar;     // bar length; 0 for none
  };
  const Case cases[] = {
      {0, false, 0, 0},
      {-1, false, 0, 0},
      {0.0016f, false, 0, 0},  // eased 0.0048: below the threshold
      {0.0017f, false, 0, 6},  // eased 0.0051: a faint start of the bar
      {0.5f, false, 18, 963},  // eased 0.875
      {1, false, 20, 1100},
      {2, false, 20, 1100},
      {1, true, 46, 1100},     // pressing doubles the wash and thickens the bar
  };
  const ComputedStyle s = style_of(plain_row("feedback-color: #00ffff;"), "button");
  for (const Case& c : cases) {
    Row r;
    r.hover = c.hover, r.pressed = c.pressed;
    const FrameBuffer f = paint(s, r);
    const std::uint32_t wash = over(kBack, c.wash << 24 | 0x00FFFF);
    EXPECT_EQ(at(f, kX + r.w - 100, kY + 10), wash) << c.hover;
    const std::int64_t bar_y = kY + r.h - 5;
    const std::uint32_t bar = over(wash, 87u << 24 | 0x00FFFF);  // round(0.34 * 255)
    EXPECT_EQ(at(f, kX + 69, bar_y), wash) << c.hover;
    if (c.bar > 0) {
      EXPECT_EQ(at(f, kX + 70, bar_y), bar) << c.hover;
      EXPECT_EQ(at(f, kX + 70 + c.bar - 1, bar_y + 1), bar) << c.hover;
    }
    EXPECT_EQ(at(f, kX + 70 + c.bar, bar_y), wash) << c.hover;
    // The third row of a pressed bar lies below the wash.
    EXPECT_EQ(at(f, kX + 70, bar_y + 2), c.pressed ? over(kBack, 87u << 24 | 0x00FFFF) : kBack)
        << c.hover;
  }
}

}  // namespace
}  // namespace ossivane::ui
