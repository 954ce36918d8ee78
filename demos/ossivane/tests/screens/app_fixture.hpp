// Apps as the game builds them, made by hand for the painter tests: a language's texts and
// fonts (the system's own, loaded once per test program), the embedded menu sheet and a fresh
// 1920x1080 frame. make_app stands the built-in story at its start with autosave off, and
// pictures come from a source of the test's own (none by default), so those tests paint the
// same with and without the embedded picture set. ScreenTest, for the menu screens, clears the
// process environment and puts every clock of its Apps on a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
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
#include "platform/monotonic_clock.hpp"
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

// A language's texts, its fonts unless left out, the embedded sheet and a fresh frame.
inline state::App base_app(story::Language language, bool with_fonts) {
  state::App app;
  auto localizer = story::load_localizer(language);
  if (!localizer) throw std::runtime_error("no localizer");
  app.localizer = std::move(*localizer);
  if (with_fonts) app.fonts = font_set(language);
  app.style_sheet = ui::load_menu_style();
  app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, state::kStartFill);
  return app;
}

inline state::App make_app(story::Language language = story::Language::Spanish) {
  state::App app = base_app(language, true);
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

using namespace std::chrono_literals;

class ScreenTest : public ::testing::Test {
 protected:
  // The system's own fonts, also for the per-language faces loaded while painting.
  common::process::FakeProcess env_{{}, {}};
  platform::FakeMonotonicClock clock_;

  // Every clock of the App at the fake clock's start, the first mood change 3.5 s later.
  state::App make_app(story::Language language, bool with_fonts) {
    state::App app = base_app(language, with_fonts);
    const platform::Instant now = clock_.now();
    app.title_frame_at = app.mood_changed_at = app.idle_since = now;
    app.hover_clock = app.reveal_started_at = now;
    app.next_mood_at = now + 3500ms;
    return app;
  }

  // The seconds since the clock's start, as an instant.
  platform::Instant at(std::chrono::nanoseconds since_start) const { return start_ + since_start; }

 private:
  platform::Instant start_ = clock_.now();
};

// A picture of one colour.
inline pixels::DecodedImage solid_picture(std::uint64_t w, std::uint64_t h, std::uint8_t r,
                                          std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  pixels::DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (std::uint64_t i = 0; i < w * h; ++i) {
    img.rgba[i * 4] = r, img.rgba[i * 4 + 1] = g, img.rgba[i * 4 + 2] = b, img.rgba[i * 4 + 3] = a;
  }
  return img;
}

// The store answers this name (as painters ask for it) with the picture, or with nothing.
inline void put_picture(images::ImageStore& store, std::string_view name,
                        std::optional<pixels::DecodedImage> picture) {
  store.entries[images::image_key(name, images::ArtVariant::Original)] = std::move(picture);
}

// No embedded picture reaches the store; only what a test puts there.
inline void without_embedded_pictures(images::ImageStore& store) { store.source = no_pictures(); }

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
