/*
 * Paints the screen shown at the prologue's end. The background picture (darkened outside the art
 * view) or a gradient, together with the sheet-placed panel's shadow and body, goes out in one
 * layer pass. Then, when art is not shown and fonts exist, it draws the panel chrome and a title
 * plate placed by the panel's style offsets. Next come the kicker, chapter and summary lines, the
 * four stat boxes when stats can be read, and the gallery count. Last come the two fixed buttons
 * the click router shares, and the hint line.
 */
#include "screens/prologue_end_screen.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "common/saturate.hpp"
#include "images/image_store.hpp"
#include "pixels/gradient.hpp"
#include "pixels/layers.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "screens/pointer.hpp"
#include "screens/prologue_end_geometry.hpp"
#include "story/localizer.hpp"
#include "story/playthrough.hpp"
#include "text/text.hpp"
#include "ui/argb.hpp"
#include "ui/button_label.hpp"
#include "ui/centred_line.hpp"
#include "ui/panel.hpp"
#include "ui/style_query.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {

using common::clamp_i32;
using common::round_i32;
using images::ArtVariant;
using ui::ComputedStyle;

namespace {

constexpr std::string_view kEndPicture = "native_1080p/title/menu_bg_glitch";
constexpr pixels::VerticalGradient kEndGradient{{9, 5, 18}, {19, 8, 20}};
constexpr std::uint32_t kDarken = 0xB8090512;
constexpr float kTitleDefaultSize = 38.0f;

// One stat box: the label's text key, the panel style property that names its colour, the colour
// used when the sheet sets none, and a member pointer that picks the value out of StoryStats.
struct StatBox {
  const char* label_key;
  const char* color_name;
  std::uint32_t default_color;
  std::int64_t story::StoryStats::*value;
};

// The order sets the 2 by 2 placement: index j goes to column j % 2 and row j / 2, so fear and
// devotion share the top row.
constexpr std::array<StatBox, 4> kStats{{
    {"stat.fear", "fear-color", 0xFFFF789F, &story::StoryStats::fear},
    {"stat.devotion", "devotion-color", 0xFFC592FF, &story::StoryStats::devotion},
    {"stat.dignity", "dignity-color", 0xFFF2BF77, &story::StoryStats::dignity},
    {"stat.hunger", "hunger-color", 0xFFFF8AC6, &story::StoryStats::hunger},
}};

// A one-line text fitted to a limit and centred on [left, left + room).
void draw_fitted_centred(pixels::FrameBuffer& frame, const text::FontFace& face,
                         std::string_view s, std::int64_t left, std::int64_t room,
                         std::int64_t y, float start, float least, std::int64_t limit,
                         std::uint32_t colour) {
  // The line is fitted from start down to least within limit, and its fitted width centres it in
  // room, starting at left.
  const ui::FittedText fit = ui::fit_text(face, s, start, least, clamp_i32(limit), start);
  text::draw_text(frame, face, s, clamp_i32(left + (room - fit.width) / 2), clamp_i32(y), fit.size,
                  colour);
}

void draw_stat_boxes(state::App& app, const text::FontSet& fonts, const ui::LayoutBox& P,
                     const ComputedStyle& panel, const story::StoryStats& stats) {
  const ComputedStyle row = ui::element_style(app.style_sheet, "stats-row", "panel");
  const std::uint32_t label_color = ui::style_argb(row, "color", 0xFFF5E7EE);
  // Each box leaves 90 px margins on both sides and a 22 px gap between the two columns. With the
  // default 1320 px panel, B = (1320 - 202) / 2 = 559, and the columns start at P.x + 90 and P.x +
  // 671.
  const std::int64_t B = (std::int64_t{P.width} - 202) / 2;
  for (std::size_t j = 0; j < kStats.size(); ++j) {
    const StatBox& stat = kStats[j];
    const std::uint32_t color = ui::style_argb(panel, stat.color_name, stat.default_color);
    const std::int64_t c = static_cast<std::int64_t>(j % 2), r = static_cast<std::int64_t>(j / 2);
    const std::int64_t x = std::int64_t{P.x} + 90 + c * (B + 22);
    // Rows start 225 px below the panel's top and lie 96 px apart; the boxes are 72 px tall, which
    // leaves 24 px between rows.
    const std::int64_t y = std::int64_t{P.y} + 225 + 96 * r;
    ui::draw_styled_panel(app.frame, clamp_i32(x), clamp_i32(y), clamp_i32(B), 72, row);
    // A 4 px colour bar down the box's left side, placed in 64-bit coordinates.
    pixels::fill_rect64(app.frame, x + 13, y + 14, 4, 44, color);
    text::draw_text(app.frame, fonts.bold, story::ui_text(app.localizer, stat.label_key),
                    clamp_i32(x + 31), clamp_i32(y + 25), 15.5f, label_color);
    // Printed in full: fmt writes the most negative value without negating it.
    const std::string value = fmt::format("{}", stats.*stat.value);
    const std::int64_t w = round_i32(text::text_width(fonts.bold, value, 27.0f));
    // The value is right-aligned 24 px inside the box's right edge.
    text::draw_text(app.frame, fonts.bold, value, clamp_i32(x + B - 24 - w), clamp_i32(y + 18),
                    27.0f, color);
  }
}

void draw_button(state::App& app, const text::FontSet& fonts, const common::Rect& box,
                 std::string_view key) {
  // Hover includes the box's edges and is never set for the pointer at -1, -1; a press needs hover
  // plus a held mouse button.
  const bool hover = pointer_in(box, app.mouse_x, app.mouse_y);
  ui::draw_styled_panel(app.frame, box.x, box.y, box.width, box.height,
                        ui::action_button_style(app.style_sheet, "end-action", key, hover,
                                                hover && app.mouse_pressed));
  ui::draw_button_label(app.frame, fonts.bold, story::ui_text(app.localizer, key), box, 19.0f,
                        12.92f, 0xFFEDF5);
}

}  // namespace

void draw_prologue_end_screen(state::App& app) {
  // The background, its darkening and the panel's shadow and body in one layers pass.
  std::vector<pixels::Layer> layers;
  if (const pixels::DecodedImage* picture =
          images::load_image(app.images, kEndPicture, ArtVariant::Original)) {
    layers.push_back(pixels::Layer::of_picture(*picture, 0, 0));
    // A loaded picture gets the darkening layer except in the art view.
    if (!app.show_art) layers.push_back(pixels::Layer::of_fill(0, 0, 1920, 1080, kDarken));
  } else {
    // The gradient is dark enough as it is.
    layers.push_back(pixels::Layer::of_gradient(kEndGradient));
  }
  const bool chrome = !app.show_art && app.fonts;
  // The panel box is read even when chrome is off, although it is used only after the early
  // return.
  const ui::LayoutBox P = ui::layout_box(app.style_sheet, "prologue-end-panel", kEndPanelDefaults);
  ComputedStyle panel;
  if (chrome) {
    panel = ui::element_style(app.style_sheet, "prologue-end-panel", "panel");
    ui::append_panel_layers(layers, P.x, P.y, P.width, P.height, panel);
  }
  // The pass runs through the App's backdrop cache; without chrome the screen ends here.
  pixels::draw_layers(app.frame, layers, app.backdrop);
  if (!chrome) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;
  const story::Localizer& loc = app.localizer;

  ui::draw_panel_chrome(frame, P.x, P.y, P.width, P.height, panel);

  // The title plate, placed by the panel's style.
  const ComputedStyle plate = ui::element_style(app.style_sheet, "prologue-end-title", "panel");
  // The plate's offsets and size come from the panel's style, not the plate's. With the defaults
  // the plate sits 190 px in and 38 px above the panel's top, 760 by 88, so it straddles the
  // panel's upper edge.
  const std::int64_t tx = std::int64_t{P.x} + ui::style_integer(panel, "title-offset-x", 190);
  const std::int64_t ty = std::int64_t{P.y} + ui::style_integer(panel, "title-offset-y", -38);
  const std::int64_t tw = ui::style_integer(panel, "title-width", 760);
  const std::int64_t th = ui::style_integer(panel, "title-height", 88);
  ui::draw_styled_panel(frame, clamp_i32(tx), clamp_i32(ty), clamp_i32(tw), clamp_i32(th), plate);
  const std::string_view title = story::ui_text(loc, "end.title");
  // The title starts at the plate's font-size and may shrink to 23 px to fit the plate's width
  // less 80 px. Its shadow is drawn 2 px right and 1 px down, and the title itself 2 px above
  // centre.
  const ui::FittedText fit =
      ui::fit_text(fonts.display, title, ui::style_number(plate, "font-size", kTitleDefaultSize),
                   23.0f, clamp_i32(tw - 80), kTitleDefaultSize);
  const std::int64_t bx = tx + (tw - fit.width) / 2;
  const std::int64_t by = ty + (th - round_i32(fit.size)) / 2;
  text::draw_text(frame, fonts.display, title, clamp_i32(bx + 2), clamp_i32(by + 1), fit.size,
                  ui::style_argb(plate, "text-shadow-color", 0xCC160C1F));
  text::draw_text(frame, fonts.display, title, clamp_i32(bx), clamp_i32(by - 2), fit.size,
                  ui::style_argb(plate, "color", 0xFFFFF0DC));

  const std::uint32_t secondary = ui::style_argb(panel, "secondary-color", 0xFFD8B8C8);
  const std::uint32_t accent = ui::style_argb(panel, "accent-color", 0xFFF4C77E);
  // The width limit for the fitted chapter and summary lines: the panel width less 180 px, which
  // is 1140 px with the defaults.
  const std::int64_t wide = std::int64_t{P.width} - 180;
  ui::draw_centred_line(frame, fonts.bold, story::ui_text(loc, "end.kicker"), std::int64_t{P.y} + 72,
                     13.5f, secondary);
  draw_fitted_centred(frame, fonts.bold, story::ui_text(loc, "end.chapter"), P.x, P.width,
                      std::int64_t{P.y} + 106, 25.0f, 17.0f, wide, accent);
  draw_fitted_centred(frame, fonts.regular, story::ui_text(loc, "end.summary"), P.x, P.width,
                      std::int64_t{P.y} + 153, 18.0f, 14.0f, wide, secondary);

  // The stat boxes are skipped when there is no playthrough or read_stats yields nothing; the rest
  // of the panel still draws.
  if (app.playthrough) {
    if (auto stats = story::read_stats(app.playthrough->state.variables)) {
      draw_stat_boxes(app, fonts, P, panel, *stats);
    }
  }

  // The divider is centred on the panel, 475 px down and 460 px narrower than the panel, which is
  // 860 px with the defaults.
  pixels::draw_divider(frame, clamp_i32(std::int64_t{P.x} + P.width / 2),
                       clamp_i32(std::int64_t{P.y} + 475), clamp_i32(std::int64_t{P.width} - 460),
                       ui::style_argb(panel, "border-color", 0xFFB74F7D));
  ui::draw_centred_line(frame, fonts.bold, story::ui_text(loc, "gallery.kicker"),
                     std::int64_t{P.y} + 497, 12.5f, secondary);
  const std::string unlocked = std::to_string(app.gallery_entries.size());
  const std::string total = std::to_string(app.gallery_total);
  // The count uses the same localised template as the options screen, filled with the number of
  // unlocked entries and the total.
  ui::draw_centred_line(frame, fonts.bold,
                     story::format_ui_text(loc, "options.gallery_count", {"{unlocked}", unlocked},
                                           {"{total}", total}),
                     std::int64_t{P.y} + 524, 19.0f, accent);

  // The buttons use fixed frame boxes, not the panel box, so moving the panel in the sheet leaves
  // them, and the click router's targets, where they are.
  draw_button(app, fonts, kEndGalleryButton, "end.gallery");
  draw_button(app, fonts, kEndTitleButton, "end.title_menu");

  // The hint sits 34 px above the panel's bottom and is fitted to the panel's width less 160 px.
  draw_fitted_centred(frame, fonts.bold, story::ui_text(loc, "end.hint"), P.x, P.width,
                      std::int64_t{P.y} + P.height - 34, 14.5f, 11.0f,
                      std::int64_t{P.width} - 160, secondary);
}

}  // namespace ossivane::screens
