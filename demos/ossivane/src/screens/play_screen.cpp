/*
 * Paints the play screen for the current scene view. The backdrop goes first, through
 * draw_play_backdrop with the App's backdrop cache; when art is shown or no font set exists,
 * nothing else follows. Otherwise it draws the dialogue panel and the speaker plate when a name is
 * given, writes only the typewriter's revealed part of the fitted body text and shows the save
 * state in the footer. The lower right then holds the show-text hint until text_revealed is set,
 * the continue prompt when the node's only choice is an enabled continue, or else the choice rows.
 * The stats HUD comes last, when the view asks for it.
 */
#include "screens/play_screen.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/saturate.hpp"
#include "images/image_store.hpp"
#include "images/picture_names.hpp"
#include "screens/body_text_fit.hpp"
#include "screens/play_backdrop.hpp"
#include "screens/play_geometry.hpp"
#include "screens/typewriter.hpp"
#include "story/localizer.hpp"
#include "story/playthrough.hpp"
#include "text/text.hpp"
#include "ui/argb.hpp"
#include "ui/choice_row.hpp"
#include "ui/menu_hover.hpp"
#include "ui/panel.hpp"
#include "ui/stats_hud.hpp"
#include "ui/style_query.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {

using common::clamp_i32;
using common::round_i32;
using images::ArtVariant;
using ui::ComputedStyle;
using ui::LayoutBox;

namespace {

constexpr std::uint32_t kDimming = 0x10100818;
constexpr float kSpeakerDefaultSize = 35.0f;
constexpr float kSpeakerLeastSize = 20.0f;
constexpr float kHintSize = 14.5f;
constexpr float kPromptSize = 16.0f;

// The room picture, else the procedural room of the key itself (not of the picture name), and
// the first illustration candidate that exists.
void draw_backdrop(state::App& app, const story::SceneView& view) {
  const pixels::DecodedImage* room = images::load_image(
      app.images, images::room_background_picture(view.background), ArtVariant::Original);
  const pixels::DecodedImage* art = nullptr;
  // Candidates are tried in order and loading stops at the first one that loads. If none loads,
  // art stays null and the backdrop gets no illustration layer.
  for (const std::string& name : images::illustration_candidates(view.visual_asset, view.node_id)) {
    art = images::load_image(app.images, name, ArtVariant::Original);
    if (art) break;
  }
  // The dimming is passed only when art is not being shown, so the art view has no dimming layer.
  draw_play_backdrop(app.frame, room, view.background, art,
                     app.show_art ? std::nullopt : std::optional<std::uint32_t>(kDimming),
                     &app.backdrop);
}

void draw_speaker(state::App& app, const text::FontSet& fonts, std::string_view name) {
  const ComputedStyle T = ui::element_style(app.style_sheet, "speaker-plate", "panel");
  const LayoutBox Q = speaker_plate_box(app.style_sheet);
  ui::draw_styled_panel(app.frame, Q.x, Q.y, Q.width, Q.height, T);
  // The speaker name starts at the plate style's font-size (35 px by default) and may shrink to 20
  // px to fit the plate's width less 64 px.
  const ui::FittedText fit = ui::fit_text(
      fonts.display, name, ui::style_number(T, "font-size", kSpeakerDefaultSize),
      kSpeakerLeastSize, clamp_i32(std::int64_t{Q.width} - 64), kSpeakerDefaultSize);
  // Centred in 64 bits. The shadow copy is drawn 2 px right and 1 px down, and the name itself 2
  // px above centre.
  const std::int64_t cx = std::int64_t{Q.x} + (std::int64_t{Q.width} - fit.width) / 2;
  const std::int64_t cy = std::int64_t{Q.y} + (std::int64_t{Q.height} - round_i32(fit.size)) / 2;
  text::draw_text(app.frame, fonts.display, name, clamp_i32(cx + 2), clamp_i32(cy + 1), fit.size,
                  ui::style_argb(T, "text-shadow-color", 0xAA160C1F));
  text::draw_text(app.frame, fonts.display, name, clamp_i32(cx), clamp_i32(cy - 2), fit.size,
                  ui::style_argb(T, "color", 0xFFFFF0D7));
}

std::string_view footer_key(const state::App& app) {
  // A status message comes before a pending rollback, and a rollback comes before the normal
  // active-save text.
  if (app.status_message) return "play.save_error";
  if (app.playthrough && !app.playthrough->rollback.empty()) return "play.save_rollback";
  return "play.save_active";
}

void draw_choice_list(state::App& app, const text::FontSet& fonts,
                      const std::vector<story::SceneChoice>& choices) {
  const std::vector<common::Rect> rows = story_choice_rows(app.style_sheet, choices.size());
  const std::optional<std::size_t> hovered =
      choice_row_at(rows, choices, app.mouse_x, app.mouse_y);
  // The hovered row, the focused row, the row count and reduced_motion go into the eased hover,
  // and its result is stored in app.lists_animating.
  app.lists_animating = ui::ease_menu_hover(ui::menu_hover(app), hovered, app.choice_focus,
                                            choices.size(), app.reduced_motion);
  for (std::size_t k = 0; k < choices.size(); ++k) {
    const bool selected = k == app.choice_focus;
    const bool hover = hovered == k;
    const bool pressed = hover && app.mouse_pressed;
    const ComputedStyle style = ui::choice_item_style(app.style_sheet, "story-choices", k,
                                                      choices[k].enabled, selected, hover, pressed);
    const common::Rect& r = rows[k];
    // Rows are numbered from 1 on screen, hence k + 1.
    ui::draw_choice_row(app.frame, fonts, r.x, r.y, r.width, r.height, choices[k].label, k + 1,
                        selected, ui::row_hover(app.choice_hover, k), pressed, style);
  }
}

}  // namespace

void draw_play_screen(state::App& app) {
  // Without a scene view the frame is left as it was.
  if (!app.scene_view) return;
  const story::SceneView& view = *app.scene_view;
  draw_backdrop(app, view);
  // In the art view only the backdrop is drawn.
  if (app.show_art) return;
  if (!app.fonts) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;

  const LayoutBox P = dialogue_panel_box(app.style_sheet);
  const ComputedStyle S = ui::element_style(app.style_sheet, "dialogue-panel", "panel");
  ui::draw_styled_panel(frame, P.x, P.y, P.width, P.height, S);

  if (!view.speaker_name.empty()) draw_speaker(app, fonts, view.speaker_name);

  const std::string_view revealed = typewriter_prefix(app);

  // The node text, fitted on the whole text so its size holds during the reveal.
  const std::int64_t pad_x = ui::style_integer(S, "content-padding-x", 52);
  const std::int64_t pad_top = ui::style_integer(S, "content-padding-top", 42);
  const float fs = ui::style_number(S, "font-size", kBodyDefaultSize);
  const float lh = ui::style_number(S, "line-height", 43.0f);
  // The wrap width is the panel width less both paddings, capped further by text-max-width. With
  // the defaults that is 1485 - 2·52 = 1381 px.
  const std::int64_t room = std::int64_t{P.width} - 2 * pad_x;
  const std::int32_t wrap_w = clamp_i32(
      std::min<std::int64_t>(room, ui::style_integer(S, "text-max-width", clamp_i32(room))));
  const BodyFit& fit = fit_body_text(fonts.regular, view.text, wrap_w, fs);
  const float size = fit.size;
  // The line step scales the line-height by the fitted size and is never below 29 px. For example,
  // with a 43 px line-height and the body fitted to 0.6 of its style size, 25.8 rounds to 26 and
  // is raised to 29.
  const std::int64_t step = std::max(round_i32(lh * size / fs), 29);
  const std::int64_t text_x = std::int64_t{P.x} + pad_x;
  const std::int64_t text_y = std::int64_t{P.y} + pad_top;
  const std::uint32_t body_color = ui::style_argb(S, "color", 0xFFFFF7FB);
  // The revealed prefix covers the whole text exactly when the two lengths match; a partial prefix
  // is wrapped again by draw_text_block at the same width, size and step.
  if (revealed.size() == view.text.size()) {
    // The whole text: its lines at this size are the fit's own.
    for (std::size_t k = 0; k < fit.lines.size(); ++k) {
      text::draw_text(frame, fonts.regular, fit.lines[k], clamp_i32(text_x),
                      clamp_i32(text_y + static_cast<std::int64_t>(k) * step), size, body_color);
    }
  } else {
    text::draw_text_block(frame, fonts.regular, revealed, clamp_i32(text_x), clamp_i32(text_y),
                          wrap_w, clamp_i32(step), size, body_color);
  }

  // The footer names the save state; a stored status message shows only as the error text.
  const std::int64_t baseline_row =
      std::int64_t{P.y} + P.height - ui::style_integer(S, "footer-inset", 48);
  // The footer's baseline sits footer-inset (48 px by default) above the panel's bottom, and the
  // hint and the prompt on the right share it.
  const std::uint32_t footer_color =
      app.status_message ? ui::style_argb(S, "error-color", 0xFFFFA0A8)
                         : ui::style_argb(S, "secondary-color", 0xFFC69BAD);
  text::draw_text(frame, fonts.bold, story::ui_text(app.localizer, footer_key(app)),
                  clamp_i32(text_x), clamp_i32(baseline_row),
                  ui::style_number(S, "meta-font-size", 14.0f), footer_color);

  // The hint and the prompt are right-aligned to the panel's inner right edge, pad_x in from its
  // side.
  const std::int64_t right_edge = std::int64_t{P.x} + P.width - pad_x;
  if (!app.text_revealed) {
    const std::string_view hint = story::ui_text(app.localizer, "play.show_text");
    const std::int64_t w = round_i32(text::text_width(fonts.regular, hint, kHintSize));
    text::draw_text(frame, fonts.regular, hint, clamp_i32(right_edge - w), clamp_i32(baseline_row),
                    kHintSize, ui::style_argb(S, "secondary-color", 0xFFBD93AA));
  } else if (offers_only_continue(view)) {
    const bool hovered = in_continue_zone(app.style_sheet, app.mouse_x, app.mouse_y);
    // The arrow changes with hover, so the prompt's measured width, and with it its right-aligned
    // start, shifts as well.
    const std::string prompt = fmt::format("{}  {}", story::ui_text(app.localizer, "play.continue"),
                                           hovered ? "\u00BB" : "\u203A");
    const std::int64_t w = round_i32(text::text_width(fonts.bold, prompt, kPromptSize));
    text::draw_text(frame, fonts.bold, prompt, clamp_i32(right_edge - w), clamp_i32(baseline_row),
                    kPromptSize,
                    hovered ? ui::style_argb(S, "action-hover-color", 0xFFFFD5A3)
                            : ui::style_argb(S, "action-color", 0xFFD9ABC3));
  } else {
    // The choice rows appear only once the text is revealed and the node offers more than a lone
    // enabled continue.
    draw_choice_list(app, fonts, view.choices);
  }

  if (view.show_hud && app.playthrough) {
    // The HUD needs a view that asks for it, a playthrough and variables that read_stats can turn
    // into stats.
    if (auto stats = story::read_stats(app.playthrough->state.variables)) {
      ui::draw_stats_hud(app, *stats);
    }
  }
}

}  // namespace ossivane::screens
