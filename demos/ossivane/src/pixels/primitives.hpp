// The pixel primitives every drawing operation rests on. They keep no state, allocate nothing
// and never fail: whatever falls outside the frame is clipped, empty shapes draw nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "pixels/frame_buffer.hpp"

namespace ossivane::pixels {

// Blends the colour (0xAARRGGBB, alpha in the top byte) into every pixel of the rectangle with
// top-left corner (x, y), w columns and h rows.
void fill_rect(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h, std::uint32_t color);

// The same on 64-bit coordinates, for shapes whose sums may leave the 32-bit range.
void fill_rect64(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, std::uint32_t color);

// Blends the colour into one pixel when it lies inside the frame.
void blend_at(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::uint32_t color);

// Blends the colour into every pixel of the disc of radius r around pixel (cx, cy).
void fill_disc(FrameBuffer& frame, std::int32_t cx, std::int32_t cy, std::int32_t r,
               std::uint32_t color);

// Draws a picture at its own size with its top-left pixel at (x, y), each pixel blended by
// its own alpha.
void blit_image(FrameBuffer& frame, std::int32_t x, std::int32_t y, const DecodedImage& image);

// The same with every pixel's alpha first scaled by weight (0 to 1): alpha becomes
// round(alpha * weight), for a picture fading in over another.
void blit_image_weighted(FrameBuffer& frame, std::int32_t x, std::int32_t y,
                         const DecodedImage& image, float weight);

// Four edges of a box or four band widths, in pixels.
struct EdgesF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// Stretches a picture into dest (frame pixels) in nine pieces: the corner and edge bands
// source_insets wide in the picture become dest_insets wide on the frame. Each frame pixel
// averages up to 4x4 taps weighted by alpha. A tint replaces the picture's colour, keeping its
// alpha shape. Opacity is clamped to 0..1.
void draw_image_nine_slice(FrameBuffer& frame, const DecodedImage& image, EdgesF dest,
                           EdgesF source_insets, EdgesF dest_insets, float opacity,
                           std::optional<Rgb> tint);

}  // namespace ossivane::pixels
