/*
 * Draws the text title and four styled buttons for when the title overlay picture is absent, and
 * supplies the items, rows and hit test that input handling shares with the painter. Rows come
 * from the sheet's "title-menu" box through stacked_rows, so the painted buttons and the clicked
 * ones coincide. Each button resolves its style from the sheet through an element query carrying
 * its id and current states. A style naming an embedded picture draws it nine-sliced with a shadow
 * and an optional glow; otherwise a filled box with a border is drawn. The label is centred on the
 * button and shrunk once when too wide.
 */
#include "screens/title_menu.hpp"

#include <algorithm>
#include <cmath>

#include "common/saturate.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "screens/pointer.hpp"
#include "screens/stacked_rows.hpp"
#include "tamsel/style/box.hpp"
#include "text/text.hpp"
#include "ui/argb.hpp"
#include "ui/box_base.hpp"

namespace ossivane::screens {

namespace style = tamsel::style;
using common::clamp_i32;
using common::round_i32;

namespace {

constexpr std::int32_t kCanvasWidth = 1920;
constexpr std::uint32_t kTitleShadow = 0x170818;
constexpr std::uint32_t kLabelShadow = 0x100713;

// The game's title in five lines, in the game's own language whatever the interface's.
struct TitleLine {
  std::string_view text;
  float size;
  std::int32_t top;
  std::uint32_t colour;
};
// Each line is centred by draw_title_line. top is the y of the main text, and the shadow sits 2
// right and 3 down of it.
constexpr TitleLine kOpening{"Morir de postre", 46.5f, 36, 0xFF91C2};
// Short enough to sit in the break of the rule drawn through it.
constexpr TitleLine kConnecting{"rumbo a", 25.5f, 92, 0xFFC6DC};
constexpr TitleLine kCentral{"OSSIVANE", 55.5f, 122, 0xFF86B9};
constexpr TitleLine kClosing{"el festín de los huesos", 51.0f, 182, 0xFFA0C8};
constexpr TitleLine kAfterword{"(se ruega no inspeccionar el bufé)", 22.5f, 252, 0xEAD4DF};

void draw_title_line(pixels::FrameBuffer& frame, const text::FontFace& face, const TitleLine& l) {
  const std::int32_t x = (kCanvasWidth - round_i32(text::text_width(face, l.text, l.size))) / 2;
  text::draw_text(frame, face, l.text, x + 2, l.top + 3, l.size, kTitleShadow);
  text::draw_text(frame, face, l.text, x, l.top, l.size, l.colour);
}

pixels::Rgb rgb_of(style::Color c) { return {c.r, c.g, c.b}; }

pixels::EdgesF edges_of(const style::Edges& e) { return {e.left, e.top, e.right, e.bottom}; }

// The artwork a button style names, when it is an embedded picture.
const images::DecodedImage* artwork(images::ImageStore& images, const ui::ComputedStyle& s) {
  // Only a url-kind background-image yields artwork. Any other value, or none, makes the button
  // draw as a plain box.
  const auto it = s.find("background-image");
  if (it == s.end() || it->second.kind != style::ValueKind::Url) return nullptr;
  return images::load_image(images, it->second.text, images::ArtVariant::OriginalTrimmed);
}

void draw_button(state::App& app, const text::FontSet& fonts, const TitleMenuItem& item,
                 const common::Rect& row, bool selected, bool hovered, bool pressed) {
  pixels::FrameBuffer& frame = app.frame;
  // The query starts from "menu-item" under a "title-menu" ancestor, with tag button and the
  // item's id. States are then added: selected adds both selected and focus, and hover, active and
  // disabled follow.
  ui::ElementQuery q = ui::with_ancestor(ui::element_query("menu-item"), "title-menu");
  q.tag = "button";
  q.id = std::string(item.id);
  if (selected) q = ui::with_state(ui::with_state(std::move(q), "selected"), "focus");
  if (hovered) q = ui::with_state(std::move(q), "hover");
  if (pressed) q = ui::with_state(std::move(q), "active");
  if (!item.enabled) q = ui::with_state(std::move(q), "disabled");
  const ui::ComputedStyle s = style::resolve_style(app.style_sheet, q);
  const images::DecodedImage* art = artwork(app.images, s);
  const style::BoxStyle box = style::apply_box_style(ui::base_box_style(), s);

  // The button shrinks about its centre below scale 1 and grows by at most 8 % above it.
  const std::int64_t x = row.x, y = row.y, w = row.width, h = row.height;
  // m is the fraction removed from each dimension. Scale 0.9 gives m 0.1, so a 600 by 69 row loses
  // 30 pixels per side and 3 top and bottom (3.45 rounded), leaving 540 by 63. Scale 1.08 gives m
  // -0.08, negative insets and a larger box.
  const float m = 1.0f - std::clamp(ui::style_number(s, "scale", 1.0f), 0.85f, 1.08f);
  const std::int64_t ix = common::round_saturate<std::int64_t>(static_cast<float>(w) * m * 0.5f);
  const std::int64_t iy = common::round_saturate<std::int64_t>(static_cast<float>(h) * m * 0.5f);
  const std::int64_t bx = x + ix, by = y + iy;
  // At least 8 pixels each way, so even a tiny row still shows a button.
  const std::int64_t bw = std::max<std::int64_t>(8, w - 2 * ix);
  const std::int64_t bh = std::max<std::int64_t>(8, h - 2 * iy);
  const float op = ui::clamp01(box.opacity);

  if (art) {
    // Without a nine-slice rule, both source and destination edges are zero.
    const pixels::EdgesF source = box.nine_slice ? edges_of(box.nine_slice->slice) : pixels::EdgesF{};
    const pixels::EdgesF dest =
        box.nine_slice ? edges_of(box.nine_slice->slice_width) : pixels::EdgesF{};
    // The button rectangle moved by dx, dy, as left, top, right and bottom edges.
    auto rect_at = [&](std::int64_t dx, std::int64_t dy) {
      const float l = static_cast<float>(bx + dx), t = static_cast<float>(by + dy);
      return pixels::EdgesF{l, t, l + static_cast<float>(bw), t + static_cast<float>(bh)};
    };
    const style::Color shadow = ui::style_color(s, "shadow-color", {0, 0, 0, 1.0f});
    const float shadow_op = ui::clamp01(ui::style_number(s, "shadow-opacity", 0.55f)) * op;
    const std::int64_t sdx = ui::style_integer(s, "shadow-offset-x", 3);
    const std::int64_t sdy = ui::style_integer(s, "shadow-offset-y", 4);
    // The shadow goes first, tinted and offset 3, 4 by default, with its opacity scaled by the box
    // opacity.
    pixels::draw_image_nine_slice(frame, *art, rect_at(sdx, sdy), source, dest, shadow_op,
                                  rgb_of(shadow));
    const float g = ui::clamp01(ui::style_number(s, "glow-strength", 0.0f));
    // The glow is four tinted copies, three pixels to either side and two up and down, each at 24
    // % of the glow strength. It is skipped at strength 0.01 or less.
    if (g > 0.01f) {
      const style::Color glow = ui::style_color(s, "glow", {255, 80, 170, 1.0f});
      constexpr std::int64_t kGlowOffsets[4][2] = {{-3, 0}, {3, 0}, {0, -2}, {0, 2}};
      for (const auto& o : kGlowOffsets) {
        pixels::draw_image_nine_slice(frame, *art, rect_at(o[0], o[1]), source, dest, g * 0.24f,
                                      rgb_of(glow));
      }
    }
    // The artwork itself is drawn last, untinted and at the box opacity, over the shadow and glow.
    pixels::draw_image_nine_slice(frame, *art, rect_at(0, 0), source, dest, op, std::nullopt);
  } else {
    pixels::fill_rect64(frame, bx, by, bw, bh, ui::to_argb(box.background, op));
    // The border is at least 1 pixel thick even when the style gives none. It is drawn as four
    // strips inside the box's edges.
    const std::int64_t t = common::round_saturate<std::int64_t>(std::max(box.border_width, 1.0f));
    const std::uint32_t border = ui::to_argb(box.border_color, op);
    pixels::fill_rect64(frame, bx, by, bw, t, border);
    pixels::fill_rect64(frame, bx, by + bh - t, bw, t, border);
    pixels::fill_rect64(frame, bx, by, t, bh, border);
    pixels::fill_rect64(frame, bx + bw - t, by, t, bh, border);
  }

  // The label, shrunk once when it is wider than its room.
  float size = std::max(10.0f, box.font_size);
  std::int64_t tw = round_i32(text::text_width(fonts.display, item.label, size));
  const std::int64_t inner = w - 2 * ix;
  // The room is the inner width less 72 pixels of margin. Below 153 pixels of inner width a fixed
  // 80 is used (153 - 72 = 81).
  const std::int64_t room = inner < 153 ? 80 : inner - 72;
  if (tw > room) {
    // The size shrinks in proportion to the overshoot, but not below 12. A 400-wide label at size
    // 40 with room 300 becomes size 30. The width is then measured again, so at the 12 floor the
    // label can still exceed the room.
    size = std::max(12.0f, size * static_cast<float>(room) / static_cast<float>(tw));
    tw = round_i32(text::text_width(fonts.display, item.label, size));
  }
  const std::int64_t lx = bx + (bw - tw) / 2;
  // Centred vertically, taking the font size as the text height.
  const std::int64_t ly = by + (bh - round_i32(size)) / 2;
  text::draw_text(frame, fonts.display, item.label, clamp_i32(lx + 1), clamp_i32(ly + 1), size,
                  kLabelShadow);
  text::draw_text(frame, fonts.display, item.label, clamp_i32(lx), clamp_i32(ly), size,
                  ui::to_argb(box.color));
}

}  // namespace

// Only continue depends on the save flag; the other three entries are always enabled.
std::array<TitleMenuItem, kTitleMenuCount> title_menu_items(bool save_exists) {
  return {{
      {"new-game", "Nueva Partida", true},
      {"continue", "Continuar", save_exists},
      {"options", "Opciones", true},
      {"quit", "Salir", true},
  }};
}

ui::LayoutBox title_menu_box(const ui::StyleSheet& sheet) {
  return ui::layout_box(sheet, "title-menu", {660, 705, 600, 69, 14});
}

TitleMenuRows title_menu_rows(const ui::LayoutBox& box) { return stacked_rows<kTitleMenuCount>(box); }

std::optional<std::size_t> title_menu_row_at(const TitleMenuRows& rows, std::int32_t x,
                                             std::int32_t y) {
  return box_at(rows, x, y);
}

// Every element drawn here is text or a labelled button, so nothing is drawn without fonts.
void draw_title_fallback(state::App& app) {
  if (!app.fonts) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;

  draw_title_line(frame, fonts.display, kOpening);
  draw_title_line(frame, fonts.display, kConnecting);
  pixels::draw_marked_divider(frame, 960, 111, 540, 177, 0xFFB84B7B);
  draw_title_line(frame, fonts.display, kCentral);
  draw_title_line(frame, fonts.display, kClosing);
  pixels::draw_divider(frame, 960, 240, 750, 0xFFD65A8B);
  draw_title_line(frame, fonts.display, kAfterword);

  const TitleMenuRows rows = title_menu_rows(title_menu_box(app.style_sheet));
  const auto items = title_menu_items(app.save_exists);
  for (std::size_t k = 0; k < kTitleMenuCount; ++k) {
    // Hover is tested per row, so overlapping rows can both look hovered, while title_menu_row_at
    // gives a click to the first.
    const bool is_hovered = pointer_in(rows[k], app.mouse_x, app.mouse_y);
    // Selection comes from title_selection, independent of the pointer, so one button can be
    // selected while another is hovered.
    draw_button(app, fonts, items[k], rows[k], app.title_selection == k, is_hovered,
                is_hovered && app.mouse_pressed);
  }
}

}  // namespace ossivane::screens
