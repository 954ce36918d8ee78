#include "pixels/layers.hpp"

#include <algorithm>
#include <cstring>

#include "pixels/primitives.hpp"

namespace ossivane::pixels {

namespace {

bool usable(const DecodedImage& image) {
  return image.width > 0 && image.height > 0 && image.width <= 0xFFFFFFFFu &&
         image.height <= 0xFFFFFFFFu && image.rgba.size() / 4 >= image.width * image.height;
}

// Row `row` of the frame (inside it) under a picture placed at (x, y).
void picture_row(FrameBuffer& frame, const Layer& l, std::int64_t row, kernels::Level level) {
  const DecodedImage& image = *l.image;
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  const std::int64_t j = row - l.y;
  if (j < 0 || j >= static_cast<std::int64_t>(image.height)) return;
  const std::int64_t x0 = std::max<std::int64_t>(l.x, 0);
  const std::int64_t x1 = std::min(static_cast<std::int64_t>(frame.width), std::int64_t{l.x} + iw);
  if (x0 >= x1) return;
  std::uint32_t* dst = frame.pixels.data() + static_cast<std::size_t>(row) * frame.width +
                       static_cast<std::size_t>(x0);
  const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>((j * iw + (x0 - l.x)) * 4);
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  if (l.fade) {
    kernels::blend_rgba_scaled_row(level, dst, src, n, *l.fade);
  } else {
    kernels::blend_rgba_row(level, dst, src, n);
  }
}

// Whether the layer stores every pixel of the row whatever was there: an unfaded picture
// spanning the row with alpha 255 throughout, or an opaque fill spanning it.
bool covers_row(const FrameBuffer& frame, const Layer& l, std::int64_t row) {
  const std::int64_t width = static_cast<std::int64_t>(frame.width);
  if (l.kind == Layer::Kind::Fill) {
    return (l.color >> 24) == 255 && row >= l.y && row < std::int64_t{l.y} + l.h && l.x <= 0 &&
           std::int64_t{l.x} + l.w >= width;
  }
  if (l.kind != Layer::Kind::Picture || l.fade || !l.image || !usable(*l.image)) return false;
  const DecodedImage& image = *l.image;
  const std::int64_t j = row - l.y;
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  if (j < 0 || j >= static_cast<std::int64_t>(image.height) || l.x > 0 ||
      std::int64_t{l.x} + iw < width) {
    return false;
  }
  // Whole pixels ANDed together (a loop the compiler vectorises): the alpha byte of the
  // result is 255 only when every alpha is.
  const std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>((j * iw - l.x) * 4);
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::int64_t i = 0; i < width; ++i) {
    std::uint32_t px;
    std::memcpy(&px, p + i * 4, 4);
    all &= px;
  }
  std::uint8_t bytes[4];
  std::memcpy(bytes, &all, 4);
  return bytes[3] == 0xFF;
}

}  // namespace

Layer Layer::of_gradient(const VerticalGradient& g) {
  Layer l;
  l.kind = Kind::Gradient;
  l.gradient = g;
  return l;
}

Layer Layer::of_picture(const DecodedImage& image, std::int32_t x, std::int32_t y) {
  Layer l;
  l.kind = Kind::Picture;
  l.image = &image;
  l.x = x;
  l.y = y;
  return l;
}

Layer Layer::of_faded_picture(const DecodedImage& image, std::int32_t x, std::int32_t y,
                              float weight) {
  Layer l = of_picture(image, x, y);
  l.fade = kernels::make_alpha_scale(weight);
  return l;
}

Layer Layer::of_fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::uint32_t color) {
  Layer l;
  l.kind = Kind::Fill;
  l.x = x;
  l.y = y;
  l.w = w;
  l.h = h;
  l.color = color;
  return l;
}

void draw_layers(FrameBuffer& frame, std::span<const Layer> layers) {
  if (frame.width == 0 || frame.height == 0 || frame.width > 0xFFFFFFFFu ||
      frame.height > 0xFFFFFFFFu || frame.pixels.size() < frame.width * frame.height) {
    return;
  }
  const kernels::Level level = kernels::best_level();
  const std::int64_t width = static_cast<std::int64_t>(frame.width);
  for (std::int64_t row = 0; row < static_cast<std::int64_t>(frame.height); ++row) {
    // Layers under one that stores the whole row leave no trace there.
    std::size_t first = 0;
    for (std::size_t k = layers.size(); k-- > 1;) {
      if (covers_row(frame, layers[k], row)) {
        first = k;
        break;
      }
    }
    for (const Layer& l : layers.subspan(first)) {
      switch (l.kind) {
        case Layer::Kind::Gradient:
          fill_rect64(frame, 0, row, width, 1,
                      gradient_row_color(l.gradient, static_cast<std::uint64_t>(row), frame.height));
          break;
        case Layer::Kind::Picture:
          if (l.image && usable(*l.image)) picture_row(frame, l, row, level);
          break;
        case Layer::Kind::Fill:
          if (row >= l.y && row < std::int64_t{l.y} + l.h) fill_rect64(frame, l.x, row, l.w, 1, l.color);
          break;
      }
    }
  }
}

}  // namespace ossivane::pixels
