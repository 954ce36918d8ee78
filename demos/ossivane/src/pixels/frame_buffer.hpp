// The 1920x1080 frame every screen is drawn into, the decoded picture record, and the one
// blend rule of every drawing operation.
#pragma once

#include <cstdint>
#include <vector>

namespace ossivane::pixels {

inline constexpr std::uint64_t kFrameWidth = 1920;
inline constexpr std::uint64_t kFrameHeight = 1080;

// Opaque pixels 0xAARRGGBB in rows; pixel (x, y) is pixels[y * width + x].
struct FrameBuffer {
  std::vector<std::uint32_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  FrameBuffer() = default;
  FrameBuffer(std::uint64_t w, std::uint64_t h, std::uint32_t fill)
      : pixels(w * h, fill), width(w), height(h) {}
};

// Straight (not premultiplied) RGBA bytes in rows; pixel (i, j) starts at (j * width + i) * 4.
struct DecodedImage {
  std::vector<std::uint8_t> rgba;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Frames and pictures whose sizes the pixel list cannot back are drawn to and from as if
// empty, so no index is ever computed past the end. Sizes stay far below 2^32 in any real one.
inline bool usable(const FrameBuffer& frame) {
  return frame.width > 0 && frame.height > 0 && frame.width <= 0xFFFFFFFFu &&
         frame.height <= 0xFFFFFFFFu && frame.pixels.size() >= frame.width * frame.height;
}
inline bool usable(const DecodedImage& image) {
  return image.width > 0 && image.height > 0 && image.width <= 0xFFFFFFFFu &&
         image.height <= 0xFFFFFFFFu && image.rgba.size() / 4 >= image.width * image.height;
}

// Blends red, green, blue with alpha a into a pixel: a = 255 stores, a = 0 keeps, any other
// alpha gives each channel floor((C*a + c*(255-a)) / 255). Alpha always ends 0xFF.
inline std::uint32_t blend_pixel(std::uint32_t old, std::uint32_t r, std::uint32_t g,
                                 std::uint32_t b, std::uint32_t a) {
  if (a == 255) return 0xFF000000u | r << 16 | g << 8 | b;
  if (a == 0) return old;
  const std::uint32_t ia = 255 - a;
  const std::uint32_t nr = (r * a + ((old >> 16) & 0xFF) * ia) / 255;
  const std::uint32_t ng = (g * a + ((old >> 8) & 0xFF) * ia) / 255;
  const std::uint32_t nb = (b * a + (old & 0xFF) * ia) / 255;
  return 0xFF000000u | nr << 16 | ng << 8 | nb;
}

}  // namespace ossivane::pixels
