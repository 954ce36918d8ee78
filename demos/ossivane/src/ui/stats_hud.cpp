/*
 * Draws the play screen's stats panel into the App's frame. It resolves the panel box and four
 * computed styles, paints the panel, then a title plate centred on the localized title with a
 * shadow. It then lays out one row per kRows entry: an accent stripe, a label, a bordered track
 * filled to the stat's share of 100, and the raw number right-aligned. Every style read has a
 * default in code, so an empty sheet still draws. Positions are summed in 64-bit and narrowed by
 * clamp_i32 only at each drawing call.
 */
#include "ui/stats_hud.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "common/saturate.hpp"
#include "pixels/primitives.hpp"
#include "story/localizer.hpp"
#include "text/text.hpp"
#include "ui/argb.hpp"
#include "ui/panel.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {

using common::clamp_i32;
using common::round_i32;

namespace {

// Fallback box: 28, 38, 438 wide, 220 high; this panel never reads the gap field.
constexpr LayoutBox kHudDefaults{28, 38, 438, 220, 0};

// One HUD row: the localizer key of its label, the panel property that may override its accent,
// the accent used when the sheet has none, and a pointer-to-member naming the StoryStats field it
// shows.
struct StatRow {
  const char* label_key;
  const char* color_name;
  std::uint32_t default_color;
  std::int64_t story::StoryStats::*value;
};

// Array order is top-to-bottom drawing order. With default metrics the fourth row ends 48 + 3 * 42
// + 34 = 208 px below the panel top, inside the 220 px height; a fifth would end at 250.
constexpr std::array<StatRow, 4> kRows{{
    {"stat.fear", "fear-color", 0xFFFF789F, &story::StoryStats::fear},
    {"stat.devotion", "devotion-color", 0xFFC592FF, &story::StoryStats::devotion},
    {"stat.dignity", "dignity-color", 0xFFF2BF77, &story::StoryStats::dignity},
    {"stat.hunger", "hunger-color", 0xFFFF8AC6, &story::StoryStats::hunger},
}};

}  // namespace

void draw_stats_hud(state::App& app, const story::StoryStats& stats) {
  // Without fonts nothing is drawn at all, not even the panel.
  if (!app.fonts) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;
  const StyleSheet& sheet = app.style_sheet;

  const LayoutBox H = layout_box(sheet, "stats-hud", kHudDefaults);
  // A holds the panel's own look plus every layout metric and row accent read below; B styles the
  // title plate, R each row, K the track.
  const ComputedStyle A = element_style(sheet, "stats-hud", "panel");
  const ComputedStyle B = element_style(sheet, "stats-hud-title", "panel");
  const ComputedStyle R = element_style(sheet, "stats-row", "panel");
  const ComputedStyle K = element_style(sheet, "stats-track", "progress-bar");

  draw_styled_panel(frame, H.x, H.y, H.width, H.height, A);

  // The title plate straddles the panel's top edge.
  const std::int64_t plate_x = std::int64_t{H.x} + style_integer(A, "title-offset-x", 28);
  // Offsets are added in 64-bit so large sheet values cannot overflow before clamp_i32 narrows
  // them.
  const std::int64_t plate_y = std::int64_t{H.y} + style_integer(A, "title-offset-y", -18);
  const std::int64_t plate_w = style_integer(A, "title-width", 278);
  const std::int64_t plate_h = style_integer(A, "title-height", 46);
  draw_styled_panel(frame, clamp_i32(plate_x), clamp_i32(plate_y), clamp_i32(plate_w),
                    clamp_i32(plate_h), B);
  const std::string_view title = story::ui_text(app.localizer, "hud.title");
  const float title_size = style_number(B, "font-size", 18.0f);
  const std::int64_t tw = round_i32(text::text_width(fonts.display, title, title_size));
  // Centring example: a 278 px plate and a 120 px title give cx = plate_x + 79; height 46 and size
  // 18 give cy = plate_y + 14. Division truncates toward zero, so an odd leftover shifts the text
  // a pixel left or up.
  const std::int64_t cx = plate_x + (plate_w - tw) / 2;
  const std::int64_t cy = plate_y + (plate_h - round_i32(title_size)) / 2;
  // The shadow goes first at (cx + 1, cy + 1) and the title at (cx, cy - 1), so the shadow shows 1
  // px right and 2 px below it.
  text::draw_text(frame, fonts.display, title, clamp_i32(cx + 1), clamp_i32(cy + 1), title_size,
                  style_argb(B, "text-shadow-color", 0xCC160C1F));
  text::draw_text(frame, fonts.display, title, clamp_i32(cx), clamp_i32(cy - 1), title_size,
                  style_argb(B, "color", 0xFFFFF0DC));

  const std::int64_t pad_x = style_integer(A, "content-padding-x", 18);
  const std::int64_t pad_top = style_integer(A, "content-padding-top", 48);
  const std::int64_t row_h = style_integer(A, "row-height", 34);
  const std::int64_t row_gap = style_integer(A, "row-gap", 8);
  const std::int64_t label_w = style_integer(A, "label-width", 104);
  const std::int64_t value_w = style_integer(A, "value-width", 42);
  const std::int64_t track_h = style_integer(A, "track-height", 10);

  const std::int64_t rx = std::int64_t{H.x} + pad_x;
  // Padding is taken from both sides: defaults give 438 - 36 = 402.
  const std::int64_t rw = std::int64_t{H.width} - 2 * pad_x;
  const std::int64_t top = std::int64_t{H.y} + pad_top;
  // The bar takes what is left after the label, the value and 42 px of spacing, never under 40:
  // defaults give 402 - 104 - 42 - 42 = 214.
  const std::int64_t bar_w = std::max<std::int64_t>(rw - label_w - value_w - 42, 40);
  // The track starts 18 px past the label column, rx + 122 by default.
  const std::int64_t track_x = rx + label_w + 18;

  const float label_size = style_number(R, "font-size", 16.5f);
  const float value_size = style_number(R, "value-font-size", 16.0f);
  const std::uint32_t label_color = style_argb(R, "color", 0xFFF5E7EE);
  const std::uint32_t value_color = style_argb(R, "secondary-color", 0xFFFFF4F8);
  const std::uint32_t track_border = style_argb(K, "border-color", 0xD8613049);
  const std::uint32_t track_inside = style_argb(K, "background", 0xE8120812);
  const std::uint32_t highlight = style_argb(K, "highlight-color", 0x70FFFFFF);

  for (std::size_t k = 0; k < kRows.size(); ++k) {
    const StatRow& row = kRows[k];
    const std::int64_t v = stats.*row.value;
    // Accents are read from the panel style A under each row's own property name, not from the row
    // style R.
    const std::uint32_t color = style_argb(A, row.color_name, row.default_color);
    // Row k starts k * (row_h + row_gap) below the top, 42 px apart by default.
    const std::int64_t ry = top + static_cast<std::int64_t>(k) * (row_h + row_gap);
    // Track centred in its row: (34 - 10) / 2 = 12 px down by default.
    const std::int64_t track_y = ry + (row_h - track_h) / 2;

    draw_styled_panel(frame, clamp_i32(rx), clamp_i32(ry), clamp_i32(rw), clamp_i32(row_h), R);
    // A 3 px stripe inset 9 px from the row's left and top, 18 px shorter than the row (16 px by
    // default).
    pixels::fill_rect64(frame, rx + 9, ry + 9, 3, row_h - 18, color);
    text::draw_text(frame, fonts.regular, story::ui_text(app.localizer, row.label_key),
                    clamp_i32(rx + 20), clamp_i32(ry + 7), label_size, label_color);

    // Border rectangle, then the inside colour inset 1 px; the fill below is inset 2 px, so a 1 px
    // band of inside colour surrounds it.
    pixels::fill_rect64(frame, track_x, track_y, bar_w, track_h, track_border);
    pixels::fill_rect64(frame, track_x + 1, track_y + 1, bar_w - 2, track_h - 2, track_inside);
    // Negative stats give an empty bar and stats above 100 a full one, while the number printed
    // below stays unclamped. Example: v = 37 on a 214 px bar gives round(0.37 * 210) = 78 px.
    const float share = static_cast<float>(std::clamp<std::int64_t>(v, 0, 100)) / 100.0f;
    const std::int32_t fill = round_i32(share * static_cast<float>(bar_w - 4));
    // A share rounding to 0 px draws neither fill nor highlight.
    if (fill > 0) {
      pixels::fill_rect64(frame, track_x + 2, track_y + 2, fill, track_h - 4, color);
      // The highlight covers only the fill's top pixel row.
      pixels::fill_rect64(frame, track_x + 2, track_y + 2, fill, 1, highlight);
    }

    const std::string number = fmt::format("{}", v);
    // The number is measured in bold at value size so its right edge sits 16 px inside the row's
    // right edge.
    const std::int64_t nw = round_i32(text::text_width(fonts.bold, number, value_size));
    text::draw_text(frame, fonts.bold, number, clamp_i32(rx + rw - 16 - nw), clamp_i32(ry + 6),
                    value_size, value_color);
  }
}

}  // namespace ossivane::ui
