// An App as the game builds it, made by hand for the painter tests: a language's texts and
// fonts, the embedded menu sheet, a 1920x1080 frame and the built-in story at its start, with
// autosave off. Pictures come from a source of the test's own (none by default), so the tests
// paint the same with and without the embedded picture set.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/process.hpp"
#include "images/image_store.hpp"
#include "images/png_encode.hpp"
#include "state/app.hpp"
#include "story/localizer.hpp"
#include "story/playthrough.hpp"
#include "text/text.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens::testing {

// The three faces of a language, loaded once per test program from the system's own fonts.
inline const text::FontSet& font_set(story::Language language) {
  static std::map<story::Language, text::FontSet> sets;
  auto it = sets.find(language);
  if (it == sets.end()) {
    common::process::FakeProcess env({}, {});  // no WINDIR or LOCALAPPDATA: fontconfig
    auto set = text::load_font_set(story::language_code(language));
    if (!set) throw std::runtime_error("no fonts for " + std::string(story::language_code(language)));
    it = sets.emplace(language, std::move(*set)).first;
  }
  return it->second;
}

// Pictures held in memory under their normalised names ("folder/name.png").
struct FakePictures {
  std::map<std::string, std::string, std::less<>> files;

  void add(const std::string& name, const pixels::FrameBuffer& picture) {
    auto png = images::encode_png(picture);
    if (!png) throw std::runtime_error("encode failed");
    files[name] = std::move(*png);
  }
  images::PictureSource source() const {
    return [this](std::string_view name) -> std::optional<std::span<const unsigned char>> {
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return std::span<const unsigned char>(
          reinterpret_cast<const unsigned char*>(it->second.data()), it->second.size());
    };
  }
};

inline images::PictureSource no_pictures() {
  return [](std::string_view) -> std::optional<std::span<const unsigned char>> {
    return std::nullopt;
  };
}

// Rebuilds the localised scene view of the playthrough's current node.
inline void refresh_scene(state::App& app) {
  auto view = story::build_scene_view(*app.playthrough);
  if (!view) throw std::runtime_error("no scene view");
  story::localize_scene_view(app.localizer, *view);
  app.scene_view = std::move(*view);
}

inline state::App make_app(story::Language language = story::Language::Spanish) {
  state::App app;
  auto localizer = story::load_localizer(language);
  if (!localizer) throw std::runtime_error("no localizer");
  app.localizer = std::move(*localizer);
  app.fonts = font_set(language);
  app.style_sheet = ui::load_menu_style();
  app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, state::kStartFill);
  app.images.source = no_pictures();
  {
    // A capture argument turns autosave off, and the cleared environment keeps the built-in
    // story.
    common::process::FakeProcess env({"ossivane", "--capture-play"}, {});
    auto p = story::new_playthrough();
    if (!p) throw std::runtime_error("no playthrough");
    if (!story::restart_playthrough(*p)) throw std::runtime_error("no restart");
    app.playthrough = std::move(*p);
  }
  refresh_scene(app);
  app.text_revealed = true;
  return app;
}

// Takes the first choice of every node until the playthrough stands on the node.
inline void advance_to(state::App& app, std::string_view node) {
  for (int step = 0; step < 400 && app.playthrough->state.node != node; ++step) {
    if (!story::choose(*app.playthrough, 0)) throw std::runtime_error("cannot choose");
  }
  if (app.playthrough->state.node != node) throw std::runtime_error("node not reached");
  refresh_scene(app);
}

inline std::uint32_t pixel(const pixels::FrameBuffer& f, std::int64_t x, std::int64_t y) {
  return f.pixels[static_cast<std::size_t>(y) * f.width + static_cast<std::size_t>(x)];
}

// The pixels where two frames differ, as (x, y) pairs in row order.
inline std::vector<std::pair<std::int64_t, std::int64_t>> differences(const pixels::FrameBuffer& a,
                                                                      const pixels::FrameBuffer& b) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] != b.pixels[i]) {
      out.push_back({static_cast<std::int64_t>(i % a.width), static_cast<std::int64_t>(i / a.width)});
    }
  }
  return out;
}

}  // namespace ossivane::screens::testing
