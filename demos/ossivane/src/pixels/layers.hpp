// Whole-frame backgrounds stacked from layers that change each pixel from its own old value
// alone: gradients, pictures (faded or not) and translucent fills. They are drawn row by row,
// every layer on a row while that row is in cache, which gives exactly the pixels of drawing
// the layers one after another but reads and writes the frame once instead of once a layer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "pixels/frame_buffer.hpp"
#include "pixels/gradient.hpp"
#include "pixels/pixel_kernels.hpp"

namespace ossivane::pixels {

struct Layer {
  enum class Kind : std::uint8_t { Gradient, Picture, Fill };
  Kind kind = Kind::Fill;
  VerticalGradient gradient{};          // Gradient: as fill_vertical_gradient
  const DecodedImage* image = nullptr;  // Picture: as blit_image, or blit_image_weighted
  std::optional<kernels::AlphaScale> fade;
  std::int32_t x = 0;  // Picture position; Fill rectangle
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::uint32_t color = 0;  // Fill: as fill_rect

  static Layer of_gradient(const VerticalGradient& g);
  static Layer of_picture(const DecodedImage& image, std::int32_t x, std::int32_t y);
  static Layer of_faded_picture(const DecodedImage& image, std::int32_t x, std::int32_t y,
                                float weight);
  static Layer of_fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::uint32_t color);
};

void draw_layers(FrameBuffer& frame, std::span<const Layer> layers);

}  // namespace ossivane::pixels
