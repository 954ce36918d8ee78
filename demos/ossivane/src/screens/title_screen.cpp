/*
 * Paints the title screen: a mood background with a crossfade, then either the title art overlay
 * with its three highlighted hot regions or, when the overlay picture is missing, the veiled text
 * fallback menu. Each frame it hit-tests the pointer against the overlay regions and restarts the
 * idle timer when the selection returns to the first entry. It then picks a target mood from hover
 * or selection and starts a crossfade toward it. The background, veils and overlay are collected
 * as layers and drawn in one pass; highlights, sparkles, bars, subtitle and footer are painted
 * over them. Mood, crossfade, idle and animation state are written back into the App.
 */
#include "screens/title_screen.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "common/saturate.hpp"
#include "images/picture_table.hpp"
#include "pixels/layers.hpp"
#include "pixels/pixel_kernels.hpp"
#include "pixels/primitives.hpp"
#include "screens/menu_background.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_menu.hpp"
#include "screens/title_mood.hpp"
#include "text/text.hpp"
#include "ui/argb.hpp"
#include "ui/centred_line.hpp"
#include "ui/menu_hover.hpp"
#include "ui/title_footer.hpp"

namespace ossivane::screens {

using common::round_i32;
using images::ArtVariant;
using images::DecodedImage;
using platform::Instant;
using pixels::FrameBuffer;

namespace {

constexpr float kCrossfadeSeconds = 0.22f;
constexpr float kFullWeight = 0.999f;
// Eased hover values at or below this draw no highlight.
constexpr float kVisible = 0.005f;

constexpr std::uint32_t kOverlayVeil = 0x52080612;
constexpr std::uint32_t kFallbackVeil = 0x12120718;
constexpr std::uint32_t kFallbackTopVeil = 0x3D090511;
constexpr std::int32_t kFallbackTopRows = 308;
constexpr std::uint32_t kSparkle = 0xFFE7FA;
constexpr std::uint32_t kTopBar = 0xFFE2A8;
constexpr std::uint32_t kBottomBar = 0xFF8ED8;
constexpr std::uint32_t kSubtitle = 0xF0D8E8;

// Falls back to the shared title art when the mood word names no picture or that picture fails to
// load. It returns null only when the fallback also fails.
const DecodedImage* mood_picture(images::ImageStore& store, std::uint64_t mood) {
  if (const auto name = title_mood_picture(mood)) {
    if (const auto* p = images::load_image(store, *name, ArtVariant::Original)) return p;
  }
  return images::load_image(store, images::kTitleArtFallback, ArtVariant::Original);
}

// The moon with its small companion and a dark crater, when no picture exists at all.
void draw_discs(FrameBuffer& frame) {
  pixels::fill_disc(frame, 1560, 195, 96, 0xFFC9A4D4);
  pixels::fill_disc(frame, 1680, 255, 60, 0xFF8F6AA8);
  pixels::fill_disc(frame, 1584, 177, 21, 0xFF0D0611);
}

TitleMood target_mood(const state::App& app, bool overlay, std::optional<std::size_t> hovered,
                      Instant now) {
  std::uint64_t s = 0;
  if (overlay) {
    // With the overlay, hover wins over selection, and selections past 2 count as 2 to match the
    // three regions. Options shows Candy and quit shows Glitch.
    s = hovered ? *hovered : std::min<std::uint64_t>(app.title_selection, 2);
    if (s == 1) return TitleMood::Candy;
    if (s == 2) return TitleMood::Glitch;
  } else {
    // The fallback menu has four entries: continue shows Garden, options Candy, and quit (or
    // anything higher) Glitch. new-game falls through to the idle cycle.
    s = app.title_selection;
    if (s == 1) return TitleMood::Garden;
    if (s == 2) return TitleMood::Candy;
    if (s >= 3) return TitleMood::Glitch;
  }
  // Entry 0 of either menu follows the idle cycle.
  return idle_mood(app.idle_since, now);
}

void update_mood(state::App& app, TitleMood target) {
  const auto t = static_cast<std::uint64_t>(target);
  // Nothing changes in the art view or when the target is already current, so a crossfade is not
  // restarted every frame.
  if (app.show_art || t == app.title_mood) return;
  // With reduced motion the previous mood equals the new one and no crossfade starts, so the
  // picture switches at once.
  app.previous_mood = app.reduced_motion ? t : app.title_mood;
  app.title_mood = t;
  app.mood_changed_at = platform::monotonic_now();
  app.crossfading = !app.reduced_motion;
  app.dirty = true;
}

// The background's layers, ending the crossfade once its time is up. Without any picture the
// three discs go over the gradient, so `discs` asks the caller for them.
std::vector<pixels::Layer> background_layers(state::App& app, bool& discs) {
  std::optional<float> weight;  // of the new picture while a crossfade runs
  if (app.crossfading) {
    const float t =
        platform::seconds_between(app.mood_changed_at, platform::monotonic_now()) /
        kCrossfadeSeconds;
    // When time is up the crossfade ends, and the old picture is no longer drawn from then on.
    if (t >= 1.0f) {
      app.crossfading = false;
      app.previous_mood = app.title_mood;
    } else {
      const float r = 1.0f - t;
      // Quartic ease-out: at t 0.5, r is 0.5 and the weight is 1 - 0.0625 = 0.9375.
      weight = 1.0f - r * r * r * r;
    }
  }

  // The gradient always lies underneath and shows wherever no picture covers.
  std::vector<pixels::Layer> layers{pixels::Layer::of_gradient(menu_gradient())};
  discs = false;
  if (!weight) {
    if (const DecodedImage* p = mood_picture(app.images, app.title_mood)) {
      layers.push_back(pixels::Layer::of_picture(*p, 0, 0));
    } else {
      discs = true;
    }
    return layers;
  }
  const DecodedImage* old_picture = mood_picture(app.images, app.previous_mood);
  if (old_picture) layers.push_back(pixels::Layer::of_picture(*old_picture, 0, 0));
  const DecodedImage* new_picture = nullptr;
  // At weight 0, the first frame of a crossfade, the new picture is not even loaded.
  if (*weight > 0.0f) new_picture = mood_picture(app.images, app.title_mood);
  if (new_picture) {
    // Weights of 0.999 or more draw the new picture unfaded.
    layers.push_back(*weight >= kFullWeight
                         ? pixels::Layer::of_picture(*new_picture, 0, 0)
                         : pixels::Layer::of_faded_picture(*new_picture, 0, 0, *weight));
  } else if (!old_picture) {
    discs = true;
  }
  return layers;
}

// The region's overlay pixels drawn once more with their colour scaled by f.
void brighten(FrameBuffer& frame, const DecodedImage& overlay, OverlayOrigin o,
              const common::Rect& r, float f) {
  // Maps each channel value to value times f, clamped to 255: with f 1.2, 200 becomes 240 and 230
  // becomes 255.
  std::array<std::uint8_t, 256> lut;
  for (std::uint32_t c = 0; c < 256; ++c) {
    lut[c] = static_cast<std::uint8_t>(
        std::clamp(round_i32(static_cast<float>(c) * f), 0, 255));
  }
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t ow = static_cast<std::int64_t>(overlay.width);
  const std::int64_t oh = static_cast<std::int64_t>(overlay.height);
  // The drawn area is the region cut to the frame and to the overlay's extent, in frame
  // coordinates.
  const std::int64_t x0 = std::max({std::int64_t{r.x}, std::int64_t{0}, std::int64_t{o.x}});
  const std::int64_t x1 = std::min({std::int64_t{r.x} + r.width, fw, std::int64_t{o.x} + ow});
  const std::int64_t y0 = std::max({std::int64_t{r.y}, std::int64_t{0}, std::int64_t{o.y}});
  const std::int64_t y1 = std::min({std::int64_t{r.y} + r.height, fh, std::int64_t{o.y} + oh});
  // Nothing is drawn for an empty cut, or when the pixel buffer holds fewer than width times
  // height pixels.
  if (x0 >= x1 || y0 >= y1 || overlay.rgba.size() / 4 < overlay.width * overlay.height) return;
  const pixels::kernels::Level level = pixels::kernels::best_level();
  constexpr std::int64_t kChunk = 256;
  std::array<std::uint8_t, kChunk * 4> row;
  for (std::int64_t fy = y0; fy < y1; ++fy) {
    // Points at the overlay pixel under the row's first frame pixel.
    const std::uint8_t* src =
        overlay.rgba.data() + static_cast<std::size_t>(((fy - o.y) * ow + (x0 - o.x)) * 4);
    std::uint32_t* dst = frame.pixels.data() + static_cast<std::size_t>(fy * fw + x0);
    // Rows pass through a fixed 256-pixel buffer in chunks. Alpha is copied unchanged, so the
    // brightened copy blends with the overlay's own coverage.
    for (std::int64_t done = 0; done < x1 - x0; done += kChunk) {
      const std::int64_t n = std::min(kChunk, x1 - x0 - done);
      for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t* p = src + (done + i) * 4;
        row[i * 4 + 0] = lut[p[0]];
        row[i * 4 + 1] = lut[p[1]];
        row[i * 4 + 2] = lut[p[2]];
        row[i * 4 + 3] = p[3];
      }
      pixels::kernels::blend_rgba_row(level, dst + done, row.data(), static_cast<std::size_t>(n));
    }
  }
}

// The sparkle crosses the region left to right while the highlight eases in.
void draw_sparkle(FrameBuffer& frame, const common::Rect& r, float d) {
  // Strength follows sin(pi d): zero at d 0 and 1, strongest mid-crossing at d 0.5.
  const float s = std::max(0.0f, std::sin(std::numbers::pi_v<float> * d));
  // The negated test also stops on NaN.
  if (!(s > 0.01f)) return;
  const std::int64_t w = r.width, h = r.height;
  const std::int64_t inset = round_i32(static_cast<float>(w) * 0.09f);
  const std::int64_t span = w - 2 * inset < 2 ? 1 : w - 2 * inset;
  // The centre travels from the inset to the width minus the inset as d goes from 0 to 1. For a
  // 510-wide region the inset is 46 and the span 418, so at d 0.5, cx is x + 255.
  const std::int64_t cx = r.x + inset + common::round_saturate<std::int64_t>(d * static_cast<float>(span));
  // The half-width is at least 12 pixels. Alpha falls linearly from s times 44 at the centre to
  // zero at the edges.
  const std::int64_t half = std::max<std::int64_t>(12, round_i32(static_cast<float>(w) * 0.025f));
  // Only the columns inside the frame are visited.
  const std::int64_t lo = std::max(-half, -cx);
  // Only columns inside the frame are visited.
  const std::int64_t hi = std::min(half, static_cast<std::int64_t>(frame.width) - 1 - cx);
  for (std::int64_t o = lo; o <= hi; ++o) {
    const float k = 1.0f - static_cast<float>(std::abs(o)) / static_cast<float>(half);
    const std::uint32_t alpha = static_cast<std::uint32_t>(
        std::clamp(round_i32(s * 44.0f * k), 0, 255));
    if (alpha == 0) continue;
    // Each column is a one-pixel strip over the middle three fifths of the region's height.
    pixels::fill_rect64(frame, cx + o, r.y + h / 5, 1, 3 * h / 5, ui::with_alpha(kSparkle, alpha));
  }
}

void draw_bars(FrameBuffer& frame, const common::Rect& r, float e, bool pressed) {
  const std::int64_t w = r.width, h = r.height;
  // The bars are inset 13 % on each side, one h/7 below the top and one the same distance above
  // the bottom. Pressing makes them 3 thick, and at e 1 alpha is 170 pressed, 105 otherwise.
  const std::int64_t inset = round_i32(static_cast<float>(w) * 0.13f);
  const std::int64_t length = w - 2 * inset < 2 ? 1 : w - 2 * inset;
  const std::int64_t thickness = pressed ? 3 : 2;
  const std::uint32_t alpha = static_cast<std::uint32_t>(
      std::clamp(round_i32(e * (pressed ? 170.0f : 105.0f)), 0, 255));
  pixels::fill_rect64(frame, r.x + inset, r.y + h / 7, length, thickness,
                      ui::with_alpha(kTopBar, alpha));
  // The pressed bottom bar moves up one pixel, so its thicker strip keeps the same lower edge.
  pixels::fill_rect64(frame, r.x + inset, r.y + h - (h / 7 + (pressed ? 1 : 0)) - 2, length,
                      thickness, ui::with_alpha(kBottomBar, alpha));
}

void draw_overlay_form(state::App& app, const DecodedImage& overlay,
                       std::optional<std::size_t> hovered) {
  FrameBuffer& frame = app.frame;
  const OverlayOrigin o = title_overlay_origin(overlay.width, overlay.height);
  const TitleRegions regions = title_hot_regions(overlay.width, overlay.height);

  // Runs before the loop reads app.overlay_hover; title_animating keeps its result.
  app.title_animating = ui::ease_menu_hover(ui::overlay_hover(app), hovered, app.title_selection,
                                            app.overlay_hover.size(), app.reduced_motion);
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const float v = app.overlay_hover[i];
    if (!(v > kVisible)) continue;
    const bool pressed = hovered == i && app.mouse_pressed;
    const float d = std::min(v, 1.0f);
    const float r = 1.0f - d;
    // Cubic ease-out: d 0.5 gives e 0.875, a brightening factor of 1.175, or 1.2625 when pressed.
    const float e = 1.0f - r * r * r;
    const common::Rect& region = regions[i];
    if (region.width > 0 && region.height > 0) {
      brighten(frame, overlay, o, region,
               std::clamp(1.0f + (pressed ? 0.3f : 0.2f) * e, 0.0f, 1.4f));
    }
    draw_sparkle(frame, region, d);
    draw_bars(frame, region, e, pressed);
  }

  if (app.fonts) {
    // The subtitle sits 353 pixels below the overlay's top edge.
    ui::draw_centred_line(frame, app.fonts->regular,
                          story::ui_text(app.localizer, "title.subtitle"), std::int64_t{o.y} + 353,
                          15.0f, kSubtitle);
  }
  ui::draw_title_footer(app);
}

}  // namespace

void draw_title_screen(state::App& app) {
  const DecodedImage* overlay =
      images::load_image(app.images, images::kTitleOverlay, ArtVariant::Original);
  std::optional<std::size_t> hovered;
  if (overlay) {
    hovered = title_region_at(title_hot_regions(overlay->width, overlay->height), app.mouse_x,
                              app.mouse_y);
  }

  const Instant now = platform::monotonic_now();
  // Acts only on a change of selection. Moving back to entry 0 restarts the idle cycle, with
  // Garden held for 3.5 s.
  if (app.title_selection != app.last_title_selection) {
    if (app.title_selection == 0) {
      app.idle_since = now;
      app.next_mood_at = now + kIdleFirstChange;
    }
    app.last_title_selection = app.title_selection;
  }
  update_mood(app, target_mood(app, overlay != nullptr, hovered, now));
  // Advanced every frame while entry 0 is selected, so next_mood_at stays on the idle grid.
  if (app.title_selection == 0) app.next_mood_at = next_idle_change(app.next_mood_at, now);

  // The background, the veils and the overlay all change pixels one by one: drawn as layers,
  // each row of the frame is touched once.
  bool discs = false;
  std::vector<pixels::Layer> layers = background_layers(app, discs);
  FrameBuffer& frame = app.frame;
  // The discs must go over the background but under the veils, so the layers so far are drawn now,
  // then the discs, and the veils start a fresh list.
  if (discs) {
    pixels::draw_layers(frame, layers);
    draw_discs(frame);
    layers.clear();
  }
  // In the art view only the background is drawn.
  if (!app.show_art) {
    if (overlay) {
      const OverlayOrigin o = title_overlay_origin(overlay->width, overlay->height);
      // A veil over the whole canvas darkens the background, then the overlay is laid on top,
      // centred.
      layers.push_back(pixels::Layer::of_fill(0, 0, 1920, 1080, kOverlayVeil));
      layers.push_back(pixels::Layer::of_picture(*overlay, o.x, o.y));
    } else {
      layers.push_back(pixels::Layer::of_fill(0, 0, 1920, 1080, kFallbackVeil));
      // A further veil over the top 308 rows darkens the area behind the text title.
      layers.push_back(pixels::Layer::of_fill(0, 0, 1920, kFallbackTopRows, kFallbackTopVeil));
    }
  }
  pixels::draw_layers(frame, layers);
  if (app.show_art) return;

  if (overlay) {
    draw_overlay_form(app, *overlay, hovered);
    return;
  }
  // The fallback needs fonts; without them only the veiled background remains.
  if (!app.fonts) return;
  draw_title_fallback(app);
  ui::draw_title_footer(app);
}

}  // namespace ossivane::screens
