#include "screens/play_backdrop.hpp"

#include <algorithm>
#include <cstring>

#include "pixels/pixel_kernels.hpp"
#include "ui/room_fallback.hpp"

namespace ossivane::screens {

namespace kernels = pixels::kernels;
using pixels::DecodedImage;
using pixels::FrameBuffer;

namespace {

constexpr std::uint64_t kDimmedWidth = 1920;
constexpr std::uint64_t kDimmedHeight = 1080;

bool usable(const FrameBuffer& frame) {
  return frame.width > 0 && frame.height > 0 && frame.width <= 0xFFFFFFFFu &&
         frame.height <= 0xFFFFFFFFu && frame.pixels.size() >= frame.width * frame.height;
}

bool usable(const DecodedImage* image) {
  return image && image->width > 0 && image->height > 0 && image->width <= 0xFFFFFFFFu &&
         image->height <= 0xFFFFFFFFu && image->rgba.size() / 4 >= image->width * image->height;
}

// Row y of a picture drawn at (0, 0): its first min(picture, frame) columns.
void blend_row(kernels::Level level, std::uint32_t* dst, std::uint64_t frame_width,
               const DecodedImage& image, std::uint64_t y) {
  if (y >= image.height) return;
  const std::uint64_t n = std::min(frame_width, image.width);
  kernels::blend_rgba_row(level, dst, image.rgba.data() + y * image.width * 4, n);
}

// Every pixel of the row's first n has alpha 255 (bytes R, G, B, A).
bool opaque_row(const std::uint8_t* rgba, std::uint64_t n) {
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::uint64_t i = 0; i < n; ++i) {
    std::uint32_t px;
    std::memcpy(&px, rgba + i * 4, 4);
    all &= px | 0x00FFFFFFu;
  }
  return all == 0xFFFFFFFFu;
}

}  // namespace

void draw_play_backdrop(FrameBuffer& frame, const DecodedImage* room, std::string_view fallback_key,
                        const DecodedImage* art, std::optional<std::uint32_t> dimming) {
  if (!usable(room)) room = nullptr;
  if (!usable(art)) art = nullptr;
  if (!room) ui::draw_room_fallback(frame, fallback_key);
  if (!usable(frame)) return;
  const kernels::Level level = kernels::best_level();
  const std::uint64_t fw = frame.width;
  const std::uint64_t dim_rows = dimming ? std::min(frame.height, kDimmedHeight) : 0;
  const std::uint64_t dim_cols = std::min(fw, kDimmedWidth);
  const std::uint32_t dim = dimming.value_or(0);
  for (std::uint64_t y = 0; y < frame.height; ++y) {
    std::uint32_t* dst = frame.pixels.data() + y * fw;
    // An illustration row that is opaque across the whole frame hides the room row.
    const bool hidden = art && y < art->height && art->width >= fw &&
                        opaque_row(art->rgba.data() + y * art->width * 4, fw);
    if (room && !hidden) blend_row(level, dst, fw, *room, y);
    if (art) blend_row(level, dst, fw, *art, y);
    if (y < dim_rows) {
      kernels::blend_solid_row(level, dst, dim_cols, (dim >> 16) & 0xFF, (dim >> 8) & 0xFF,
                               dim & 0xFF, dim >> 24);
    }
  }
}

}  // namespace ossivane::screens
