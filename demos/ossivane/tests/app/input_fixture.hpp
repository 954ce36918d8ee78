// Apps for the key, click and wheel tables: the title with or without its art overlay, a
// gallery of n entries, play on the fixture story, and a scene of chosen choices.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/actions.hpp"
#include "game_fixture.hpp"
#include "images/image_store.hpp"
#include "images/picture_table.hpp"
#include "state/app.hpp"
#include "ui/style_query.hpp"

namespace ossivane::app::input_fixture {

// The overlay picture at its real size, without decoding the embedded one.
inline void show_overlay(state::App& app, bool shown) {
  std::optional<pixels::DecodedImage> overlay;
  if (shown) overlay = pixels::DecodedImage{std::vector<std::uint8_t>(705 * 1050 * 4, 0xFF), 705, 1050};
  app.images.entries[images::image_key(images::kTitleOverlay, images::ArtVariant::Original)] =
      std::move(overlay);
}

// An App built by hand on a screen, with the embedded sheet: for bindings that only move a
// selection and touch no file.
inline state::App on_screen(state::Screen screen) {
  state::App app;
  app.style_sheet = ui::load_menu_style();
  app.screen = screen;
  app.dirty = false;
  return app;
}

inline void fill_gallery(state::App& app, std::size_t n) {
  app.gallery_entries.assign(n, story::GalleryEntry{});
  for (std::size_t i = 0; i < n; ++i) app.gallery_entries[i].node = fmt::format("n{}", i);
  app.gallery_total = n;
}

// A scene whose choices are enabled as given; ids c0, c1, ...
inline story::SceneView scene_of(const std::vector<bool>& enabled) {
  story::SceneView v;
  v.node_id = "scene";
  for (std::size_t i = 0; i < enabled.size(); ++i) {
    v.choices.push_back({fmt::format("c{}", i), "Choice", std::nullopt, enabled[i]});
  }
  return v;
}

// A new game of the fixture story on the play screen, its text shown whole.
inline state::App playing() {
  state::App app = game_fixture::make_app();
  const common::Status started = start_new_game(app);
  EXPECT_TRUE(started) << started.error().one_line();
  app.text_revealed = true;
  app.dirty = false;
  return app;
}

inline std::string node_of(const state::App& app) {
  return app.scene_view ? app.scene_view->node_id : "-";
}

}  // namespace ossivane::app::input_fixture
