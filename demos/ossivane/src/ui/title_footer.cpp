/*
 * Lays out and draws the title screen's footer bar. plan_footer resolves the footer box and
 * styles, measures each key cap and its hint, places the five key groups so they end at the box's
 * right padding, and centres the save status between the brand area and the first group.
 * title_footer_layout copies those positions out. draw_title_footer recomputes the same Plan
 * before painting, so both agree whenever they see the same sheet, fonts, localizer and save flag.
 * Painting goes panel, ornament cluster, brand lines and age badge, status, then caps, each over
 * the earlier parts.
 */
#include "ui/title_footer.hpp"

#include <algorithm>
#include <string_view>

#include "common/saturate.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "pixels/shapes.hpp"
#include "ui/argb.hpp"
#include "ui/panel.hpp"

namespace ossivane::ui {

using common::clamp_i32;
using common::round_i32;

namespace {

// The brand lines are the same in every interface language.
constexpr std::string_view kStudioLine = "ESTUDIO CALAVERA DULCE";
constexpr std::string_view kEngineLine = "HECHO CON EL MOTOR TAMSEL";
constexpr std::string_view kAgeBadge = "18+";

// A key group: the id used for its style query, the literal cap text, and the localizer key of its
// hint.
struct KeyGroup {
  std::string_view id;
  std::string_view cap;
  std::string_view hint_key;
};

// Array order is left-to-right placement; kReloadGroup indexes into it, so reordering must keep
// that index on the reload entry.
constexpr std::array<KeyGroup, kFooterKeyCount> kKeyGroups = {{
    {"navigate", "\u2191\u2193", "title.navigate"},
    {"select", "ENTER", "title.select"},
    {"reload", "R", "title.restart"},
    {"show-art", "ALT", "title.show_art"},
    {"exit", "ESC", "title.exit"},
}};
// The key group after the wider gap with its own ornament.
constexpr std::size_t kReloadGroup = 2;

std::uint32_t colour(const ComputedStyle& s, std::string_view name, std::uint32_t fallback) {
  return style_argb(s, name, fallback);
}

// Widths are rounded by round_i32 and then widened, so all layout sums run in 64-bit.
std::int64_t width_of(const text::FontFace& face, std::string_view text, float size) {
  return round_i32(text::text_width(face, text, size));
}

// One key group's style and measurements; the hint is a view into the localizer's text.
struct Cap {
  ComputedStyle style;
  std::string_view hint;  // valid while the localizer is unchanged
  float cap_size = 0;
  float hint_size = 0;
  std::int64_t padding = 0;  // both sides together
  std::int64_t cap_width = 0;
  std::int64_t label_gap = 0;
  std::int64_t hint_width = 0;
  std::int64_t height = 0;

  std::int64_t key_width() const { return padding + cap_width; }
  // Example: padding 18, cap 40, gap 8, hint 60 gives 126 px.
  std::int64_t group_width() const { return key_width() + label_gap + hint_width; }
};

// Everything measured once and used by both the layout and the drawing.
struct Plan {
  LayoutBox box;
  ComputedStyle footer;
  std::array<Cap, kFooterKeyCount> caps;
  // Vertical centre of the footer; every part is centred on it.
  std::int64_t cy = 0;
  std::int64_t padding_x = 0;
  std::int64_t brand_area = 0;
  std::int64_t group_gap = 0;
  std::int64_t x0 = 0;  // left edge of the first key group
  std::string_view status;
  float status_size = 0;
  std::int64_t status_width = 0;
  std::int64_t status_center = 0;
  std::uint32_t status_rule_width = 0;
  std::array<std::int64_t, kFooterKeyCount> cap_x{};
};

Plan plan_footer(const StyleSheet& sheet, const text::FontSet& fonts,
                 const story::Localizer& localizer, bool save_exists) {
  Plan p;
  // Defaults place the footer at (18, 998), 1884 by 64, with 17 px between key groups.
  p.box = layout_box(sheet, "title-footer", {18, 998, 1884, 64, 17});
  p.footer = element_style(sheet, "title-footer", "panel");
  const std::int64_t x = p.box.x, w = p.box.width, gap = p.box.gap;
  // Integer half of the height: the default 64 gives y + 32.
  p.cy = std::int64_t{p.box.y} + p.box.height / 2;
  p.padding_x = style_integer(p.footer, "content-padding-x", 26);
  p.brand_area = style_integer(p.footer, "brand-area-width", 420);
  p.group_gap = style_integer(p.footer, "control-group-gap", 34);

  std::int64_t groups = 0;
  for (std::size_t k = 0; k < kFooterKeyCount; ++k) {
    Cap& c = p.caps[k];
    c.style = footer_key_style(sheet, kKeyGroups[k].id);
    c.hint = story::ui_text(localizer, kKeyGroups[k].hint_key);
    c.cap_size = style_number(c.style, "font-size", 14.0f);
    c.hint_size = style_number(c.style, "secondary-font-size", 15.0f);
    // Stored as both sides together: 2 * 9 = 18 by default.
    c.padding = 2 * std::int64_t{style_integer(c.style, "key-padding-x", 9)};
    c.cap_width = width_of(fonts.bold, kKeyGroups[k].cap, c.cap_size);
    c.label_gap = style_integer(c.style, "label-gap", 8);
    c.hint_width = width_of(fonts.regular, c.hint, c.hint_size);
    c.height = style_integer(c.style, "height", 27);
    groups += c.group_width();
  }
  // Five groups have four spaces between them; the one before reload is group_gap, leaving 3 plain
  // gaps. Subtracting all of them, the right padding and the group widths from the right edge
  // makes the last hint end exactly at that padding.
  p.x0 = x + w - 3 * gap - p.padding_x - p.group_gap - groups;

  std::int64_t gx = p.x0;
  for (std::size_t k = 0; k < kFooterKeyCount; ++k) {
    // The first group starts at x0 itself; reload gets the wider group_gap, the others gap.
    if (k == kReloadGroup) {
      gx += p.group_gap;
    } else if (k > 0) {
      gx += gap;
    }
    p.cap_x[k] = gx;
    gx += p.caps[k].group_width();
  }

  p.status = story::ui_text(localizer, save_exists ? "title.save_ready" : "title.no_save");
  p.status_size = style_number(p.footer, "status-font-size", 12.5f);
  p.status_width = width_of(fonts.bold, p.status, p.status_size);
  const std::int64_t left = x + p.brand_area;
  // Midway between the brand area's end and the divider 25 px left of x0: left 438 and x0 1200
  // give (1175 + 438) / 2 = 806.
  p.status_center = ((p.x0 - 25) + left) / 2;
  p.status_rule_width = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(p.x0 - left - 83, 160, 0xFFFFFFFF));
  return p;
}

void diamond(pixels::FrameBuffer& frame, std::int64_t cx, std::int64_t cy, std::int64_t n,
             std::uint32_t color) {
  pixels::fill_diamond(frame, cx, cy, n, color);
}

}  // namespace

TitleFooterLayout title_footer_layout(const StyleSheet& sheet, const text::FontSet& fonts,
                                      const story::Localizer& localizer, bool save_exists) {
  // Nothing is stored between calls; the plan is rebuilt from the inputs.
  const Plan p = plan_footer(sheet, fonts, localizer, save_exists);
  TitleFooterLayout out;
  out.box = p.box;
  out.status_center = p.status_center;
  out.status_rule_width = p.status_rule_width;
  for (std::size_t k = 0; k < kFooterKeyCount; ++k) {
    out.cap_x[k] = p.cap_x[k];
    // A group's right end is its left edge plus cap box, label gap and hint width.
    out.hint_end[k] = p.cap_x[k] + p.caps[k].group_width();
  }
  return out;
}

void draw_title_footer(state::App& app) {
  if (!app.fonts) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;
  const Plan p = plan_footer(app.style_sheet, fonts, app.localizer, app.save_exists);
  const ComputedStyle& s = p.footer;
  const std::int64_t x = p.box.x, h = p.box.height, cy = p.cy;
  const std::int64_t px = x + p.padding_x;

  draw_styled_panel(frame, p.box.x, p.box.y, p.box.width, p.box.height, s);

  // The ornament cluster: short rules, end diamonds, the gem with its halo, and a stem on top.
  const std::uint32_t ornament = colour(s, "ornament-color", 0xFFD65A8B);
  const std::uint32_t accent = colour(s, "accent-color", 0xFFF3BD73);
  const std::uint32_t divider = colour(s, "divider-color", 0xFFB85C87);
  // The rule keeps the ornament's colour with its alpha scaled by 0.72, the halo by 0.2: alpha 255
  // gives 184 and 51.
  const std::uint32_t rule = with_alpha(
      ornament, common::round_saturate<std::uint32_t>(0.72f * static_cast<float>(ornament >> 24)));
  const std::uint32_t halo = with_alpha(
      ornament, common::round_saturate<std::uint32_t>(0.2f * static_cast<float>(ornament >> 24)));
  // Everything is placed relative to px: 20 px rules at px - 12 and px + 37, with end diamonds
  // just past their outer ends at px - 13 and px + 57, around a gem centred at px + 22.
  pixels::fill_rect64(frame, px - 12, cy, 20, 1, rule);
  pixels::fill_rect64(frame, px + 37, cy, 20, 1, rule);
  diamond(frame, px - 13, cy, 3, accent);
  diamond(frame, px + 57, cy, 3, accent);
  // Largest first, so each smaller diamond paints over the last: halo 14, accent 11, gem 8, core
  // 3.
  diamond(frame, px + 22, cy, 14, halo);
  diamond(frame, px + 22, cy, 11, accent);
  diamond(frame, px + 22, cy, 8, colour(s, "gem-color", 0xFFB741CF));
  diamond(frame, px + 22, cy, 3, colour(s, "gem-core-color", 0xFFFFE2F4));
  // A 1 px stem from cy - 21 down to cy - 14, topped by a small diamond at cy - 23.
  pixels::fill_rect64(frame, px + 22, cy - 21, 1, 8, accent);
  diamond(frame, px + 22, cy - 23, 2, ornament);

  // Brand lines and the age badge after the engine line.
  const float studio_size = style_number(s, "font-size", 16.0f);
  const float engine_size = style_number(s, "secondary-font-size", 14.5f);
  // Both lines start 78 px right of px, past the cluster; the studio line sits above the centre,
  // the engine line below.
  text::draw_text(frame, fonts.bold, kStudioLine, clamp_i32(px + 78), clamp_i32(cy - 20),
                  studio_size, colour(s, "color", 0xFFFFE7F1));
  text::draw_text(frame, fonts.regular, kEngineLine, clamp_i32(px + 78), clamp_i32(cy + 3),
                  engine_size, colour(s, "secondary-color", 0xFFC9ADBC));
  // Since the engine line starts at px + 78, placing the badge at px + width + 90 leaves 12 px
  // after its end.
  const std::int64_t engine_width = width_of(fonts.regular, kEngineLine, engine_size);

  // The badge is styled as a shortcut key with id "age".
  const ComputedStyle badge = footer_key_style(app.style_sheet, "age");
  const float badge_size = style_number(badge, "font-size", 12.0f);
  const std::int64_t badge_pad = style_integer(badge, "key-padding-x", 8);
  const std::int64_t badge_h = style_integer(badge, "height", 24);
  const std::int64_t badge_tw = width_of(fonts.bold, kAgeBadge, badge_size);
  const std::int64_t bx = px + engine_width + 90;
  // Badge width is the text plus padding on both sides; its top is 1 px below the centre line,
  // level with the engine line.
  draw_styled_panel(frame, clamp_i32(bx), clamp_i32(cy + 1),
                    clamp_i32(badge_tw + 2 * badge_pad), clamp_i32(badge_h), badge);
  text::draw_text(frame, fonts.bold, kAgeBadge, clamp_i32(bx + badge_pad),
                  clamp_i32(cy + (badge_h - round_i32(badge_size)) / 2), badge_size,
                  colour(badge, "color", accent));

  // The save status between the brand area's ornament and the keys' one.
  pixels::draw_vertical_ornament(frame, clamp_i32(x + p.brand_area), clamp_i32(cy),
                                 clamp_i32(h - 20), divider);
  pixels::draw_vertical_ornament(frame, clamp_i32(p.x0 - 25), clamp_i32(cy), clamp_i32(h - 20),
                                 divider);
  // The marked width is the status text plus 38, 19 px each side.
  pixels::draw_marked_divider(frame, clamp_i32(p.status_center), clamp_i32(cy),
                              p.status_rule_width, clamp_i32(p.status_width + 38),
                              colour(s, "status-rule-color", 0xFF8F3F68));
  const std::uint32_t status_colour =
      app.save_exists ? colour(s, "status-ready-color", 0xFFF0C17C)
                      : colour(s, "status-empty-color", 0xFFB99AAA);
  // Centred on status_center; halving truncates, so an odd width sits half a pixel right.
  text::draw_text(frame, fonts.bold, p.status, clamp_i32(p.status_center - p.status_width / 2),
                  clamp_i32(cy - 1 - round_i32(p.status_size) / 2), p.status_size,
                  status_colour);

  // The key caps with their hints.
  for (std::size_t k = 0; k < kFooterKeyCount; ++k) {
    const Cap& c = p.caps[k];
    const std::int64_t gx = p.cap_x[k];
    if (k == kReloadGroup) {
      // The middle of the wider gap before reload: with group_gap 34 this is 17 px left of the
      // cap.
      pixels::draw_vertical_ornament(frame, clamp_i32(gx - p.group_gap + p.group_gap / 2),
                                     clamp_i32(cy), clamp_i32(h - 28), divider);
    }
    // Cap centred on cy: height 27 gives top = cy - 13.
    const std::int64_t top = cy - c.height / 2;
    draw_styled_panel(frame, clamp_i32(gx), clamp_i32(top), clamp_i32(c.key_width()),
                      clamp_i32(c.height), c.style);
    // Cap text starts after half the padding, centred vertically and raised 1 px.
    text::draw_text(frame, fonts.bold, kKeyGroups[k].cap, clamp_i32(gx + c.padding / 2),
                    clamp_i32(top + (c.height - round_i32(c.cap_size)) / 2 - 1), c.cap_size,
                    colour(c.style, "color", 0xFFFFEAF4));
    // The hint starts after the cap box and label gap, centred on cy - 1 like the status.
    text::draw_text(frame, fonts.regular, c.hint, clamp_i32(gx + c.key_width() + c.label_gap),
                    clamp_i32(cy - 1 - round_i32(c.hint_size) / 2), c.hint_size,
                    colour(c.style, "secondary-color", 0xFFD4BCCA));
  }
}

}  // namespace ossivane::ui
