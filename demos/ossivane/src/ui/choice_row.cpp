/*
 * Paints one choice-list row from back to front, so the order of the calls is the stacking order.
 * The styled panel body comes first. Then come the hover feedback, scaled by a cubic ease of the
 * hover value, and the selection outline. Then a four-layer diamond marker holding the row number,
 * the shadowed label and the trailing mark. Sizes and colours come from the computed style, with
 * the constants here as fallbacks.
 */
#include "ui/choice_row.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/saturate.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "pixels/shapes.hpp"
#include "ui/argb.hpp"
#include "ui/box_base.hpp"
#include "ui/panel.hpp"

namespace ossivane::ui {

namespace style = tamsel::style;
using common::clamp_i32;
using common::round_i32;
using pixels::fill_diamond;

namespace {

// Default glow, which the outline uses directly and the feedback and marker border take when they
// are not styled.
constexpr style::Color kGlow{0xFF, 0x76, 0xAD, 1.0f};
constexpr style::Color kMarkerBackground{0x26, 0x0B, 0x1C, 1.0f};
constexpr style::Color kMarkerColor{0xFF, 0xB8, 0xD3, 1.0f};
constexpr std::uint32_t kLabelShadow = 0x100713;
// Floor for a shrunk label, applied even when the room is smaller still.
constexpr float kLeastLabelSize = 14.5f;

// corner-cut rounded and floored at 0, when it is a number.
std::optional<std::int64_t> corner_cut(const ComputedStyle& s) {
  // A missing or non-numeric corner-cut gives no value, and callers then treat the row as having
  // no cut.
  const auto it = s.find("corner-cut");
  if (it == s.end()) return std::nullopt;
  const auto n = it->second.as_number();
  if (!n) return std::nullopt;
  return std::max(round_i32(*n), 0);
}

}  // namespace

void draw_choice_row(pixels::FrameBuffer& frame, const text::FontSet& fonts, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label,
                     std::uint64_t number, bool selected, float hover, bool pressed,
                     const ComputedStyle& s) {
  const style::BoxStyle box = style::apply_box_style(base_box_style(), s);
  const float op = clamp01(box.opacity);
  const float gs = clamp01(style_number(s, "glow-strength", 0.0f));
  const style::Color glow = style_color(s, "glow", kGlow);
  // Widened copies, so sums such as X + W and the offsets below cannot overflow 32 bits.
  const std::int64_t X = x, Y = y, W = w, H = h;

  draw_styled_panel(frame, x, y, w, h, s);

  const float r = 1.0f - clamp01(hover);
  // Cubic ease-out: hover 0.5 gives r 0.5 and e 0.875, so the feedback is mostly grown in by half
  // hover.
  const float e = 1.0f - r * r * r;
  const std::optional<std::int64_t> cut = corner_cut(s);

  if (e > 0.005f) {
    const style::Color fb = style_color(s, "feedback-color", glow);
    // The tint sits 3 px inside the panel, so its cut shrinks by 3 to keep the same corner line.
    const std::int64_t fc = cut ? std::max<std::int64_t>(*cut - 3, 0) : 0;
    const float strength = pressed ? 0.18f : 0.08f;
    if (W - 6 > 0 && H - 6 > 0) {
      pixels::fill_cut_corner_block(frame, X + 3, Y + 3, W - 6, H - 6, fc,
                                    to_argb(fb, clamp01(e * op * strength)));
    }
    const std::int64_t fi = style_integer(s, "feedback-inset", 70);
    // The bar spans the width less the inset at both ends, at least 1 px, and grows with e. A 400
    // px row with the default inset 70 gets a 260 px bar at full hover.
    const std::int64_t base = W - 2 * fi < 2 ? 1 : W - 2 * fi;
    pixels::fill_rect64(frame, X + fi, Y + H - 5,
                        common::round_saturate<std::int64_t>(static_cast<float>(base) * e),
                        pressed ? 3 : 2, to_argb(fb, clamp01((0.34f * gs + 0.34f) * op)));
  }

  if (selected) {
    // The outline lies 2 px outside the row, and its cut grows by 2 to stay parallel to the
    // panel's corners.
    pixels::stroke_cut_rect64(frame, X - 2, Y - 2, W + 4, H + 4, cut.value_or(0) + 2, 1,
                              to_argb(glow, clamp01((0.24f * gs + 0.2f) * op)));
  }

  // The marker: a diamond of size ms centred offset pixels in from the left edge.
  const std::int64_t ms = std::min<std::int64_t>(std::max<std::int64_t>(H - 14, 24),
                                                 std::max(style_integer(s, "marker-size", 38), 24));
  // ms is at least 24 and at most max(H - 14, 24). A 64 px row with marker-size 38 keeps 38; a 40
  // px row caps it at 26.
  const std::int64_t half = ms / 2;
  // The marker centre stays at least half + 8 px in from the left edge, so a large marker pushes
  // right rather than past the edge.
  const std::int64_t offset =
      std::max<std::int64_t>(style_integer(s, "marker-offset-x", 52), half + 8);
  const std::int64_t cx = X + offset, cy = Y + H / 2;
  const style::Color marker_bg = style_color(s, "marker-background", kMarkerBackground);
  const style::Color marker_border = style_color(s, "marker-border-color", glow);
  const style::Color marker = style_color(s, "marker-color", kMarkerColor);
  // Four nested diamonds, largest first: a halo that brightens with e, the border, the background
  // and a small core.
  fill_diamond(frame, cx, cy, half + 4, to_argb(glow, clamp01((0.2f * e + 0.08f) * op)));
  fill_diamond(frame, cx, cy, half + 1, to_argb(marker_border, op));
  fill_diamond(frame, cx, cy, std::max<std::int64_t>(half, 3) - 2, to_argb(marker_bg, op));
  fill_diamond(frame, cx, cy, std::max<std::int64_t>(ms / 4, 2),
               to_argb(marker, clamp01((0.18f * e + 0.12f) * op)));

  // Texts take only red, green and blue: neither the opacity nor an alpha dims them.
  const std::uint32_t marker_rgb = to_argb(marker);
  const std::string digits = std::to_string(number);
  const float n = style_number(s, "marker-font-size", 14.0f);
  const std::int64_t nw = round_i32(text::text_width(fonts.bold, digits, n));
  text::draw_text(frame, fonts.bold, digits, clamp_i32(cx - nw / 2),
                  clamp_i32(cy - round_i32(n) / 2 - 1), n, marker_rgb);

  float size = std::max(box.font_size, 16.0f);
  const std::int64_t lw = round_i32(text::text_width(fonts.regular, label, size));
  // Room runs from the marker's right edge to 60 px short of the row's right edge, and it can be
  // negative.
  const std::int64_t room = (X + W) - (cx + half) - 60;
  // lw > 0 avoids dividing by zero for an empty label. A size 20 label 400 px wide with 300 px of
  // room becomes 15; negative room gives 14.5.
  if (lw > 0 && room < lw) {
    // Shrunk once from the first measurement, never measured again.
    size = std::max(size * static_cast<float>(room) / static_cast<float>(lw), kLeastLabelSize);
  }
  const std::int64_t ly = Y + (H - round_i32(size)) / 2 - 1;
  const std::int64_t lx = cx + half + 24;
  // The shadow is drawn first, one pixel down and right, so the label covers most of it.
  text::draw_text(frame, fonts.regular, label, clamp_i32(lx + 1), clamp_i32(ly + 1), size,
                  kLabelShadow);
  text::draw_text(frame, fonts.regular, label, clamp_i32(lx), clamp_i32(ly), size,
                  to_argb(box.color, op));

  const std::string_view mark = selected ? "\u00BB" : "\u203A";  // » or ›
  const float mark_size = selected ? 21.0f : 19.0f;
  const std::int64_t mw = round_i32(text::text_width(fonts.display, mark, mark_size));
  // The mark's right edge sits 15 px inside the row.
  text::draw_text(frame, fonts.display, mark, clamp_i32(X + W - mw - 15),
                  clamp_i32(Y + (H - round_i32(mark_size)) / 2 - 2), mark_size, marker_rgb);
}

}  // namespace ossivane::ui
