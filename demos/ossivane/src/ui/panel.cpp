/*
 * Paints a framed box from its computed style in two stages. The base layers, a drop shadow and a
 * gradient body, are built from a Look read once. The chrome is then drawn straight onto the
 * frame: glow rings, border, inner border, and either a top highlight or arcane rails and gems.
 * draw_styled_panel runs both stages. append_panel_layers and draw_panel_chrome split them so the
 * base can be composited with what lies beneath, and each re-reads the Look from the style. The
 * gem ornament also serves the arcane chrome.
 */
#include "ui/panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/saturate.hpp"
#include "pixels/layers.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "pixels/shapes.hpp"
#include "ui/argb.hpp"
#include "ui/box_base.hpp"

namespace ossivane::ui {

namespace style = tamsel::style;
using pixels::FrameBuffer;
using pixels::fill_diamond;
using pixels::fill_rect64;

namespace {

constexpr style::Color kBlack{0, 0, 0, 1.0f};
// Default glow colour; the inner border falls back to the resolved glow.
constexpr style::Color kGlow{0xFF, 0x76, 0xAD, 1.0f};
// Default body colour, translucent; the panel opacity further scales its alpha in the ramp.
constexpr style::Color kBackground{0x10, 0x07, 0x16, 0.88f};
constexpr style::Color kOrnament{0xE7, 0x6E, 0xA1, 1.0f};
constexpr style::Color kOrnamentSecondary{0xEF, 0xB8, 0x70, 1.0f};
constexpr style::Color kGem{0xC0, 0x46, 0xD5, 1.0f};
constexpr style::Color kGemCore{0xFF, 0xDC, 0xF4, 1.0f};
// The crest's core keeps this colour whatever colour the crest is given.
constexpr std::uint32_t kCrestCore = 0xFFF7A1C7;
constexpr std::uint32_t kSparkle = 0xD9FFFFFF;  // white at alpha 217

// Alpha scaled by a fixed factor: round(alpha * k).
std::uint32_t scaled(std::uint32_t alpha, float k) {
  // Derives a fainter alpha from a base alpha: 200 at 0.5 gives 100.
  return common::round_saturate<std::uint32_t>(static_cast<float>(alpha) * k);
}

// Replaces the colour's own alpha with the given one, capped at 255.
std::uint32_t rgb_with(style::Color c, std::uint32_t alpha) {
  return with_alpha(to_argb(c), std::min<std::uint32_t>(alpha, 255));
}

// Only the value arcane, as a keyword or a string, selects the arcane chrome; a number or other
// text does not.
bool is_arcane(const ComputedStyle& s) {
  const auto it = s.find("chrome");
  if (it == s.end()) return false;
  const style::Value& v = it->second;
  return (v.kind == style::ValueKind::Keyword || v.kind == style::ValueKind::Str) &&
         v.text == "arcane";
}

// A number of at least 0.5; keywords such as true do not count.
bool flag_number(const ComputedStyle& s, const char* name) {
  const auto it = s.find(name);
  if (it == s.end()) return false;
  const auto n = it->second.as_number();
  return n && *n >= 0.5f;
}

struct Box {
  // 64-bit, so the outward offsets and doubled insets below cannot overflow.
  std::int64_t x, y, w, h;
};

void glow_rings(FrameBuffer& frame, const Box& b, std::int64_t cut, float gs, float op,
                style::Color glow, std::int32_t spread) {
  // Spread is clamped to 0..5, and 0 draws no ring. u keeps the divisor at least 1.
  const std::int64_t s = std::clamp(spread, 0, 5);
  const std::int64_t u = s >= 2 ? s : 1;
  // Rings go outermost first and fade outward. With spread 2, ring 2 gets half the alpha of ring
  // 1; each is at most 0.12 times glow strength times opacity.
  for (std::int64_t o = s; o >= 1; --o) {
    const float fade = 1.0f - static_cast<float>(o - 1) / static_cast<float>(u);
    const float v = std::max(0.12f * gs * fade * op, 0.0f);
    // Each ring's cut grows by its offset, so the ring stays parallel to the body's corners.
    pixels::stroke_cut_rect64(frame, b.x - o, b.y - o, b.w + 2 * o, b.h + 2 * o, cut + o, 1,
                              to_argb(glow, std::min(v, 1.0f)));
  }
}

void top_highlight(FrameBuffer& frame, const Box& b, std::int64_t cut, std::int64_t t, float gs,
                   style::Color glow) {
  // Alphas for the tint band, the top line and the bottom line. These scale with glow strength
  // only; the panel opacity is not applied.
  const std::uint32_t a1 = to_argb(glow, std::min(0.12f * gs, 1.0f));
  const std::uint32_t a2 = to_argb(glow, std::min(0.52f * gs, 1.0f));
  const std::uint32_t a3 = to_argb(glow, std::min(0.3f * gs, 1.0f));
  // t is the border width, so the band starts just inside the border and is at most 27 rows tall.
  if (b.w - 2 * t > 0 && b.h - 2 * t > 0) {
    pixels::fill_cut_corner_block(frame, b.x + t, b.y + t, b.w - 2 * t,
                                  std::min<std::int64_t>(b.h - 2 * t, 27),
                                  std::max<std::int64_t>(cut - t, 0), a1);
  }
  // The top line spans the width less the cut and 12 px at each end. The bottom line is shorter,
  // losing the cut and 30 px at each end, and sits just above the bottom border.
  fill_rect64(frame, b.x + cut + 12, b.y + t + 2, b.w - 2 * (cut + 12), 1, a2);
  fill_rect64(frame, b.x + cut + 30, b.y + b.h - t - 3, b.w - 2 * cut - 60, 1, a3);
  // Corner diamonds are drawn only when there is a cut beside them.
  if (cut >= 1) {
    fill_diamond(frame, b.x + cut + 3, b.y + 2, 3, a2);
    fill_diamond(frame, b.x + b.w - cut - 4, b.y + 2, 3, a2);
  }
}

void arcane_chrome(FrameBuffer& frame, const Box& b, std::int64_t cut, float gs, float op,
                   const ComputedStyle& s) {
  // e is the ornament opacity times the panel opacity, and each alpha below also folds in its
  // colour's own alpha.
  const float e = clamp01(style_number(s, "ornament-opacity", 0.72f)) * op;
  const style::Color ornament = style_color(s, "ornament-color", kOrnament);
  const style::Color secondary = style_color(s, "ornament-secondary-color", kOrnamentSecondary);
  const style::Color gem = style_color(s, "gem-color", kGem);
  const style::Color core = style_color(s, "gem-core-color", kGemCore);
  const style::Color gem_glow = style_color(s, "glow", ornament);
  const std::uint32_t ao = alpha_byte(clamp01(e) * ornament.a);
  const std::uint32_t as = alpha_byte(clamp01(0.88f * e) * secondary.a);
  const std::uint32_t ag = alpha_byte(gem.a * op);
  const std::uint32_t ac = alpha_byte(core.a * op);
  const std::uint32_t agl = alpha_byte(clamp01((0.58f * gs + 0.42f) * op) * gem_glow.a);

  // The rail inset defaults to cut + 20 and is never below cut + 4, which keeps the rails off the
  // cut corners.
  const std::int64_t ri = std::max<std::int64_t>(
      style_integer(s, "rail-inset", common::clamp_i32(cut + 20)), cut + 4);
  const std::int64_t rw = b.w - 2 * ri;
  const std::int64_t g = std::max(style_integer(s, "rail-center-gap", 0), 0);
  const std::int64_t ro = std::max(style_integer(s, "rail-offset", 7), 2);
  const std::int64_t top_row = b.y + ro;
  const std::int64_t bottom_row = b.y + b.h - ro - 1;

  // Rails need a width of at least 13 px. With no centre gap the top rail is a plain line;
  // otherwise it is a marked divider centred on the box, its gap capped at rw - 8.
  if (rw >= 13) {
    if (g < 1) {
      fill_rect64(frame, b.x + ri, top_row, rw, 1, rgb_with(ornament, scaled(ao, 0.66f)));
    } else {
      pixels::draw_marked_divider(frame, common::clamp_i32(b.x + b.w / 2),
                                  common::clamp_i32(top_row), static_cast<std::uint32_t>(rw),
                                  common::clamp_i32(std::min(rw - 8, g)),
                                  rgb_with(ornament, scaled(ao, 0.74f)));
    }
    // The bottom rail is 18 px shorter at each end and takes the secondary colour.
    fill_rect64(frame, b.x + ri + 18, bottom_row, std::max<std::int64_t>(rw - 36, 0), 1,
                rgb_with(secondary, scaled(as, 0.58f)));
  }

  // A diamond marks each rail end, 5 px inside the cut, whether or not the rails themselves were
  // drawn.
  for (const std::int64_t cx : {b.x + cut + 5, b.x + b.w - cut - 5}) {
    fill_diamond(frame, cx, top_row, 3, rgb_with(ornament, ao));
    fill_diamond(frame, cx, bottom_row, 3, rgb_with(secondary, as));
  }

  // Corner lines at least 8 px long run inward, 4 rows below the top rail.
  const std::int64_t cs = std::max(style_integer(s, "corner-ornament-size", 38), 8);
  const std::uint32_t line = rgb_with(secondary, scaled(as, 0.48f));
  fill_rect64(frame, b.x + cut + 7, top_row + 4, cs, 1, line);
  fill_rect64(frame, b.x + b.w - cut - cs - 7, top_row + 4, cs, 1, line);

  // Gem size is clamped to 3..18; side gems are 2 smaller, and at least 3.
  const std::int32_t gz = std::clamp(style_integer(s, "gem-size", 8), 3, 18);
  const std::uint32_t f_c = rgb_with(secondary, as), g_c = rgb_with(gem, ag),
                      c_c = rgb_with(core, ac), l_c = rgb_with(gem_glow, agl);
  // The centre gem sits on the bottom edge; the side gems sit on the left and right edges at mid
  // height.
  if (flag_number(s, "ornament-center")) {
    draw_gem_ornament(frame, b.x + b.w / 2, b.y + b.h - 1, gz, f_c, g_c, c_c, l_c);
  }
  if (flag_number(s, "ornament-sides")) {
    const std::int32_t side = std::max(gz - 2, 3);
    draw_gem_ornament(frame, b.x + 1, b.y + b.h / 2, side, f_c, g_c, c_c, l_c);
    draw_gem_ornament(frame, b.x + b.w - 2, b.y + b.h / 2, side, f_c, g_c, c_c, l_c);
  }
}

// What a panel's style says about the parts drawn from it directly, read once.
struct Look {
  // Opacity clamped to 0..1, folded into the body, border and chrome alphas.
  float op = 1.0f;
  std::int64_t cut = 0;
  style::Color shadow;
  float shadow_alpha = 0.0f;
  std::int64_t shadow_dx = 0;
  std::int64_t shadow_dy = 0;
  float gs = 0.0f;
  style::Color glow;
  std::int32_t spread = 2;
  style::Color top;
  style::Color bottom;
  std::int64_t border = 1;
  style::RgbaF border_color;
  // Inner border width, 0..4; 0 draws none.
  std::int64_t ib = 0;
  // The inner border's distance from the outer edge, at least 2.
  std::int64_t inset = 7;
};

Look read_look(const ComputedStyle& s) {
  const style::BoxStyle box = style::apply_box_style(base_box_style(), s);
  Look k;
  k.op = clamp01(box.opacity);
  // Negative cuts become 0.
  k.cut = std::max(style_integer(s, "corner-cut", 0), 0);
  k.shadow = style_color(s, "shadow-color", kBlack);
  // The shadow does not take the opacity.
  k.shadow_alpha = clamp01(style_number(s, "shadow-opacity", 0.0f));
  k.shadow_dx = style_integer(s, "shadow-offset-x", 0);
  k.shadow_dy = style_integer(s, "shadow-offset-y", 0);
  k.gs = clamp01(style_number(s, "glow-strength", 0.0f));
  k.glow = style_color(s, "glow", kGlow);
  // Left unclamped here; glow_rings clamps it.
  k.spread = style_integer(s, "glow-spread", 2);
  k.top = style_color(s, "background", kBackground);
  // Without background-bottom the body is flat in the top colour.
  k.bottom = style_color(s, "background-bottom", k.top);
  // At least one pixel even for a border width of 0.
  k.border = common::round_i32(std::max(box.border_width, 1.0f));
  k.border_color = box.border_color;
  k.ib = std::clamp(style_integer(s, "inner-border-width", 0), 0, 4);
  k.inset = std::max(style_integer(s, "inner-inset", 7), 2);
  return k;
}

// The drop shadow, then the body: a cut-corner block whose colour runs from the background to
// the background-bottom colour.
// The shadow and the body: at most two layers, held without an allocation.
struct BaseLayers {
  std::array<pixels::Layer, 2> items;
  std::size_t count = 0;
  // Exposes only the entries that were filled.
  std::span<const pixels::Layer> view() const { return std::span(items).first(count); }
};

BaseLayers base_layers(const Look& k, const Box& b) {
  BaseLayers out;
  // An empty or negative box gives no layers, not even the shadow.
  if (b.w <= 0 || b.h <= 0) return out;
  // The shadow becomes a layer only when visible, and it goes first so the body covers it.
  if (k.shadow_alpha > 0.0f) {
    out.items[out.count++] = pixels::Layer::of_cut_block(
        b.x + k.shadow_dx, b.y + k.shadow_dy, b.w, b.h, k.cut, to_argb(k.shadow, k.shadow_alpha));
  }
  // Each end of the ramp is given as alpha, red, green, blue, with the alpha scaled by the opacity
  // to a byte.
  const pixels::RowRamp ramp{
      {static_cast<float>(alpha_byte(k.top.a * k.op)), static_cast<float>(k.top.r),
       static_cast<float>(k.top.g), static_cast<float>(k.top.b)},
      {static_cast<float>(alpha_byte(k.bottom.a * k.op)), static_cast<float>(k.bottom.r),
       static_cast<float>(k.bottom.g), static_cast<float>(k.bottom.b)}};
  out.items[out.count++] = pixels::Layer::of_cut_ramp(b.x, b.y, b.w, b.h, k.cut, ramp);
  return out;
}

// The glow rings lie wholly outside the body (ring o has the cut plus o, so each of its pixels
// sits o columns or rows beyond the body's edge), so drawing them after the body gives the same
// pixels as drawing them between the shadow and the body.
void draw_chrome(FrameBuffer& frame, const Look& k, const Box& b, const ComputedStyle& s) {
  if (k.gs > 0.0f) glow_rings(frame, b, k.cut, k.gs, k.op, k.glow, k.spread);
  // The border is stroked whatever the glow strength or chrome kind.
  pixels::stroke_cut_rect64(frame, b.x, b.y, b.w, b.h, k.cut, k.border, to_argb(k.border_color, k.op));
  // The inner border needs twice its inset to fit in both width and height.
  if (k.ib > 0 && 2 * k.inset < b.w && 2 * k.inset < b.h) {
    const style::Color inner = style_color(s, "inner-border-color", k.glow);
    pixels::stroke_cut_rect64(frame, b.x + k.inset, b.y + k.inset, b.w - 2 * k.inset,
                              b.h - 2 * k.inset, std::max<std::int64_t>(k.cut - k.inset, 0), k.ib,
                              to_argb(inner, std::min(0.62f * k.op, 1.0f)));
  }
  // Plain chrome adds the top highlight only when there is some glow. Arcane chrome skips that
  // test but needs a box of at least 24 by 18.
  if (!is_arcane(s)) {
    if (k.gs > 0.0f) top_highlight(frame, b, k.cut, k.border, k.gs, k.glow);
  } else if (b.h >= 18 && b.w >= 24) {
    arcane_chrome(frame, b, k.cut, k.gs, k.op, s);
  }
}

}  // namespace

void draw_styled_panel(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, const ComputedStyle& s) {
  const Look k = read_look(s);
  const Box b{x, y, w, h};
  // Layers first, then the chrome painted over them.
  pixels::draw_layers(frame, base_layers(k, b).view());
  draw_chrome(frame, k, b, s);
}

void append_panel_layers(std::vector<pixels::Layer>& layers, std::int32_t x, std::int32_t y,
                         std::int32_t w, std::int32_t h, const ComputedStyle& s) {
  // The look is read again in each split call, so both halves must get the same style to match
  // draw_styled_panel.
  const BaseLayers base = base_layers(read_look(s), Box{x, y, w, h});
  layers.insert(layers.end(), base.view().begin(), base.view().end());
}

void draw_panel_chrome(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, const ComputedStyle& s) {
  draw_chrome(frame, read_look(s), Box{x, y, w, h}, s);
}

void draw_gem_ornament(FrameBuffer& frame, std::int64_t cx, std::int64_t cy, std::int32_t size,
                       std::uint32_t frame_color, std::uint32_t gem_color,
                       std::uint32_t core_color, std::uint32_t glow_color) {
  // At least 3, so the gem layer at s - 2 keeps a size of at least 1.
  const std::int64_t s = std::max(size, 3);
  // The halo and outer ring take their colour's own alpha, read from the top byte, scaled down.
  fill_diamond(frame, cx, cy, s + 5, with_alpha(glow_color, scaled(glow_color >> 24, 0.18f)));
  fill_diamond(frame, cx, cy, s + 2, with_alpha(frame_color, scaled(frame_color >> 24, 0.35f)));
  fill_diamond(frame, cx, cy, s, frame_color);
  fill_diamond(frame, cx, cy, s - 2, gem_color);
  fill_diamond(frame, cx, cy, s / 2, core_color);
  // The sparkle is a 3 by 3 plus, up and to the left of centre: size 8 puts it 2 columns left and
  // 2 rows up.
  const std::int64_t row = cy - s / 3, col = cx - s / 4;
  fill_rect64(frame, col - 1, row, 3, 1, kSparkle);
  fill_rect64(frame, col, row - 1, 1, 1, kSparkle);
  fill_rect64(frame, col, row + 1, 1, 1, kSparkle);
}

void draw_center_crest(FrameBuffer& frame, std::int32_t y, std::uint32_t color) {
  // Fixed at column 960: a large diamond with a fixed core, bars over columns 932..949 and
  // 971..988 ending in small diamonds at 931 and 989, and a 2 px stem from y - 20 to y - 11.
  fill_diamond(frame, 960, y, 11, color);
  fill_diamond(frame, 960, y, 5, kCrestCore);
  fill_rect64(frame, 932, y, 18, 1, color);
  fill_rect64(frame, 971, y, 18, 1, color);
  fill_diamond(frame, 931, y, 3, color);
  fill_diamond(frame, 989, y, 3, color);
  fill_rect64(frame, 959, std::int64_t{y} - 20, 2, 10, color);
}

}  // namespace ossivane::ui
