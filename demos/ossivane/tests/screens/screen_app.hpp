// An App for the painter tests, built by hand: a language's localizer and fonts, the embedded
// sheet, a fresh frame and every clock at the fake clock's start. Pictures can be put into
// its store under their keys, or the store cut off from the embedded ones.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "common/process.hpp"
#include "images/image_store.hpp"
#include "platform/monotonic_clock.hpp"
#include "state/app.hpp"
#include "story/localizer.hpp"
#include "text/font_discovery.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens::testing {

using namespace std::chrono_literals;

class ScreenTest : public ::testing::Test {
 protected:
  // The system's own fonts, also for the per-language faces loaded while painting.
  common::process::FakeProcess env_{{}, {}};
  platform::FakeMonotonicClock clock_;

  state::App make_app(story::Language language, bool with_fonts) {
    state::App app;
    auto localizer = story::load_localizer(language);
    EXPECT_TRUE(localizer.has_value());
    if (localizer) app.localizer = std::move(*localizer);
    if (with_fonts) app.fonts = text::load_font_set(story::language_code(language));
    app.style_sheet = ui::load_menu_style();
    app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, state::kStartFill);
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
inline void without_embedded_pictures(images::ImageStore& store) {
  store.source = [](std::string_view) { return std::optional<std::span<const unsigned char>>{}; };
}

inline std::uint32_t pixel(const pixels::FrameBuffer& f, std::int64_t x, std::int64_t y) {
  return f.pixels[static_cast<std::size_t>(y) * f.width + static_cast<std::size_t>(x)];
}

}  // namespace ossivane::screens::testing
