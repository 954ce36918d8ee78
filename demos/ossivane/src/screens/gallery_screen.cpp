/*
 * Paints the gallery screen into app.frame in two stages. The first is one layers pass with the
 * background picture, the dark bands and the sidebar body. Then come direct panel and text drawing
 * for the list, caption and buttons. draw_gallery_screen resolves the selected entry once and
 * passes gallery_page's range to draw_list, which styles each row from app.gallery_index and the
 * pointer state. Names come from the localizer's current catalog, falling back to the entry's
 * stored names. With show_art set, or without fonts, only the layers are painted.
 */
#include "screens/gallery_screen.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "common/saturate.hpp"
#include "images/image_store.hpp"
#include "pixels/gradient.hpp"
#include "pixels/layers.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "screens/gallery_geometry.hpp"
#include "screens/pointer.hpp"
#include "story/localizer.hpp"
#include "text/text.hpp"
#include "ui/button_label.hpp"
#include "ui/ellipsis.hpp"
#include "ui/panel.hpp"
#include "ui/style_query.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {

using images::ArtVariant;

namespace {

// Used when nothing is selected or the selected entry's picture fails to load.
constexpr std::string_view kMenuPicture = "native_1080p/title/menu_bg_candy";
constexpr pixels::VerticalGradient kGalleryGradient{{9, 5, 18}, {27, 11, 26}};
// Row labels wider than this many pixels at kLabelSize are cut with an ellipsis.
constexpr std::int32_t kLabelLimit = 330;
constexpr float kLabelSize = 17.0f;
constexpr std::uint32_t kButtonText = 0xFFEDF5;

// The scene text has room for three lines above the controls hint; a longer text shrinks
// until it fits in three, down to the same share of its size as the buttons' fits allow.
constexpr std::int32_t kSceneX = 620;
constexpr std::int32_t kSceneY = 870;
constexpr std::int32_t kSceneWidth = 700;
constexpr std::int32_t kSceneLineHeight = 31;
constexpr float kSceneSize = 19.0f;
// 12.92 is 0.68 of 19, the same share as the back button's 12.24 of 18.
constexpr float kSceneLeastSize = 12.92f;
constexpr std::size_t kSceneLines = 3;

void draw_panel(pixels::FrameBuffer& frame, const common::Rect& r, const ui::ComputedStyle& s) {
  ui::draw_styled_panel(frame, r.x, r.y, r.width, r.height, s);
}

// The selected entry's picture, else the menu picture, else the gallery gradient.
pixels::Layer background(state::App& app, const story::GalleryEntry* selected) {
  const pixels::DecodedImage* picture = nullptr;
  // Only a selected entry offers its own asset; a failed load falls through to the menu picture.
  if (selected) picture = images::load_image(app.images, selected->asset, ArtVariant::Original);
  if (!picture) picture = images::load_image(app.images, kMenuPicture, ArtVariant::Original);
  if (picture) return pixels::Layer::of_picture(*picture, 0, 0);
  return pixels::Layer::of_gradient(kGalleryGradient);
}

void draw_list(state::App& app, const text::FontSet& fonts, GalleryPage page) {
  const story::Catalog& catalog = app.localizer.current;
  // gallery_page never puts end past the entry count, so every index here is within
  // gallery_entries.
  for (std::uint64_t i = page.begin; i < page.end; ++i) {
    const story::GalleryEntry& entry = app.gallery_entries[i];
    // The row box comes from the position within the page, 0 to 7, not from the absolute index.
    const common::Rect box = gallery_row_box(i - page.begin);
    const bool selected = i == app.gallery_index;
    const bool hover = pointer_in(box, app.mouse_x, app.mouse_y);
    ui::draw_styled_panel(
        app.frame, box.x, box.y, box.width, box.height,
        ui::selectable_button_style(app.style_sheet, "gallery-item", fmt::format("gallery-{}", i),
                                    selected, hover, hover && app.mouse_pressed));
    // Numbers are shown one-based and zero-padded to two digits: entry 0 reads 01 and entry 11
    // reads 12.
    text::draw_text(app.frame, fonts.bold, fmt::format("{:02}", i + 1), 86, box.y + 18, 15,
                    0xF4C77E);
    const std::string label =
        fmt::format("{} · {}", story::catalog_text_or(catalog.characters, entry.speaker, entry.speaker_name),
                    story::catalog_text_or(catalog.rooms, entry.room, entry.room_name));
    text::draw_text(app.frame, fonts.regular,
                    ui::cut_with_ellipsis(fonts.regular, label, kLabelSize, kLabelLimit), 133,
                    box.y + 17, kLabelSize, selected ? 0xFFF3F8 : 0xDEC4D1);
  }
}

void draw_caption(state::App& app, const text::FontSet& fonts, const story::GalleryEntry& entry) {
  const story::Catalog& catalog = app.localizer.current;
  // Also one-based, matching the row numbers in the list.
  const std::string current = std::to_string(app.gallery_index + 1);
  const std::string total = std::to_string(app.gallery_entries.size());
  text::draw_text(app.frame, fonts.bold,
                  story::format_ui_text(app.localizer, "gallery.count", {"{current}", current},
                                        {"{total}", total}),
                  598, 70, 15, 0xF4C77E);
  text::draw_text(app.frame, fonts.display,
                  story::catalog_text_or(catalog.characters, entry.speaker, entry.speaker_name),
                  598, 96, 36, 0xFFE4EF);
  text::draw_text(app.frame, fonts.regular,
                  story::catalog_text_or(catalog.rooms, entry.room, entry.room_name), 600, 139, 16,
                  0xC9A8B9);
  draw_panel(app.frame, kGalleryCaption,
             ui::element_style(app.style_sheet, "gallery-caption", "panel"));
  text::draw_text(app.frame, fonts.bold, story::ui_text(app.localizer, "gallery.scene"), 620, 838,
                  13, 0xE59BBD);
  const std::string scene = story::catalog_text_or(catalog.nodes, entry.node, entry.text);
  std::vector<std::string> lines;
  // The start and the default are both 19, so the fit begins at 19 and goes no lower than
  // kSceneLeastSize.
  const float size = ui::shrink_to_fit(kSceneSize, kSceneSize, kSceneLeastSize, [&](float s) {
    lines = text::wrap_text(fonts.regular, scene, kSceneWidth, s);
    return lines.size() <= kSceneLines;
  });
  // Reached only when the last measured size still gave more than three lines. Rewrapping at the
  // returned size makes the drawn lines match the drawn size, and all of them are drawn.
  if (lines.size() > kSceneLines) lines = text::wrap_text(fonts.regular, scene, kSceneWidth, size);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Computed in 64 bits and clamped, so y stays in int32 range however many lines the wrap
    // produced.
    const std::int64_t y = kSceneY + static_cast<std::int64_t>(k) * kSceneLineHeight;
    text::draw_text(app.frame, fonts.regular, lines[k], kSceneX, common::clamp_i32(y), size,
                    0xFFEDF5);
  }
  text::draw_text(app.frame, fonts.regular, story::ui_text(app.localizer, "gallery.controls"), 620,
                  955, 13.5f, 0xB99AAA);
}

void draw_action(state::App& app, const text::FontSet& fonts, const common::Rect& box,
                 std::string_view id, std::string_view label_key, float start, float least) {
  const bool hover = pointer_in(box, app.mouse_x, app.mouse_y);
  draw_panel(app.frame, box,
             ui::action_button_style(app.style_sheet, "gallery-action", id, hover,
                                     hover && app.mouse_pressed));
  ui::draw_button_label(app.frame, fonts.bold, story::ui_text(app.localizer, label_key), box,
                        start, least, kButtonText);
}

}  // namespace

void draw_gallery_screen(state::App& app) {
  const std::uint64_t count = app.gallery_entries.size();
  // An index at or past the count selects nothing. The background then falls back to the menu
  // picture and the caption is skipped.
  const story::GalleryEntry* selected =
      app.gallery_index < count ? &app.gallery_entries[app.gallery_index] : nullptr;
  // The background, its bands and the sidebar's shadow and body in one layers pass.
  std::vector<pixels::Layer> layers{background(app, selected)};
  if (!app.show_art) {
    // The picture stays clear between the heading band and the caption band.
    layers.push_back(pixels::Layer::of_fill(0, 0, 548, 1080, 0xE508040E));
    layers.push_back(pixels::Layer::of_fill(548, 0, 1372, 154, 0xA6090512));
    layers.push_back(pixels::Layer::of_fill(548, 788, 1372, 292, 0xDB090512));
  }
  // Chrome needs both a non-art view and loaded fonts; without it the frame ends after the layers
  // pass.
  const bool chrome = !app.show_art && app.fonts;
  const common::Rect& bar = kGallerySidebar;
  ui::ComputedStyle sidebar;
  if (chrome) {
    sidebar = ui::element_style(app.style_sheet, "gallery-sidebar", "panel");
    // Only the sidebar's body joins the layers pass; its frame is drawn after the pass by
    // draw_panel_chrome with the same style.
    ui::append_panel_layers(layers, bar.x, bar.y, bar.width, bar.height, sidebar);
  }
  pixels::draw_layers(app.frame, layers, app.backdrop);
  if (!chrome) return;
  const text::FontSet& fonts = *app.fonts;
  pixels::FrameBuffer& frame = app.frame;

  ui::draw_panel_chrome(frame, bar.x, bar.y, bar.width, bar.height, sidebar);
  text::draw_text(frame, fonts.bold, story::ui_text(app.localizer, "gallery.kicker"), 68, 72, 13,
                  0xD998B7);
  text::draw_text(frame, fonts.display, story::ui_text(app.localizer, "gallery.title"), 68, 101,
                  48, 0xFFE0ED);
  const std::string unlocked = std::to_string(count);
  const std::string total = std::to_string(app.gallery_total);
  text::draw_text(frame, fonts.bold,
                  story::format_ui_text(app.localizer, "options.gallery_count",
                                        {"{unlocked}", unlocked}, {"{total}", total}),
                  68, 168, 14, 0xF4C77E);
  pixels::draw_divider(frame, 284, 222, 400, 0xFFA94772);

  if (count > 0) {
    draw_list(app, fonts, gallery_page(app.gallery_index, count));
    // Entries can exist while selected is null, when the index is past the count; the list is
    // still drawn, on that index's page, but without a caption.
    if (selected) draw_caption(app, fonts, *selected);
  } else {
    // The empty state replaces both the list and the caption when no entries are unlocked.
    text::draw_text(frame, fonts.display, story::ui_text(app.localizer, "gallery.empty_title"), 626,
                    400, 39, 0xFFD8E8);
    text::draw_text_block(frame, fonts.regular, story::ui_text(app.localizer, "gallery.empty_body"),
                          630, 470, 1000, 38, 23, 0xD3B6C5);
  }

  // Back is drawn in every state; previous and next only when there are entries.
  draw_action(app, fonts, kGalleryBack, "gallery-back", "gallery.back", 18.0f, 12.24f);
  if (count > 0) {
    // These ids are the same strings as their localization keys, unlike gallery-back.
    draw_action(app, fonts, kGalleryPrevious, "gallery.previous", "gallery.previous", 16.0f, 11.0f);
    draw_action(app, fonts, kGalleryNext, "gallery.next", "gallery.next", 16.0f, 11.0f);
  }
}

}  // namespace ossivane::screens
