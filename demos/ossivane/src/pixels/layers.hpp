// Whole-frame backgrounds and the bodies of interface boxes, stacked from layers that change
// each pixel from its own old value alone: gradients, pictures (faded or not), translucent
// fills and cut-corner blocks. They are drawn row by row, every layer on a row while that row
// is in cache, which gives exactly the pixels of drawing the layers one after another but
// reads and writes the frame once instead of once a layer. Layers hidden under one that stores
// a whole row are skipped on that row, and the solid layers over it are blended in registers
// on the way to memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "pixels/frame_buffer.hpp"
#include "pixels/gradient.hpp"
#include "pixels/pixel_kernels.hpp"
#include "pixels/shapes.hpp"

namespace ossivane::pixels {

struct Layer {
  enum class Kind : std::uint8_t { Gradient, Picture, Fill, CutBlock };
  Kind kind = Kind::Fill;
  VerticalGradient gradient{};          // Gradient: as fill_vertical_gradient
  const DecodedImage* image = nullptr;  // Picture: as blit_image, or blit_image_weighted
  std::optional<kernels::AlphaScale> fade;
  // Picture position; Fill rectangle (as fill_rect64); CutBlock block. Sums of a few 32-bit
  // values, as the shapes take them.
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
  std::int64_t cut = 0;                 // CutBlock: as fill_cut_corner_block
  std::uint32_t color = 0;              // Fill, and CutBlock without a ramp
  std::optional<RowRamp> ramp;          // CutBlock: row k in ramp_row_color(*ramp, k, h)

  // Same kind, values and picture (by address: a picture's pixels do not change while it lives).
  friend bool operator==(const Layer&, const Layer&) = default;

  static Layer of_gradient(const VerticalGradient& g);
  static Layer of_picture(const DecodedImage& image, std::int32_t x, std::int32_t y);
  static Layer of_faded_picture(const DecodedImage& image, std::int32_t x, std::int32_t y,
                                float weight);
  static Layer of_fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::uint32_t color);
  static Layer of_cut_block(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            std::int64_t cut, std::uint32_t color);
  static Layer of_cut_ramp(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                           std::int64_t cut, const RowRamp& ramp);
};

void draw_layers(FrameBuffer& frame, std::span<const Layer> layers);

}  // namespace ossivane::pixels
