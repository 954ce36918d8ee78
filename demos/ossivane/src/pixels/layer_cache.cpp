#include "pixels/layer_cache.hpp"

#include <algorithm>
#include <cstring>

#include "pixels/pixel_kernels.hpp"

namespace ossivane::pixels {

namespace {

// Whether every pixel of the pass comes from its layers, whatever the frame held before: the
// bottom layer is a gradient (it stores every pixel) or a plain picture that covers the frame
// with opaque pixels.
bool covers_frame(const FrameBuffer& frame, std::span<const Layer> layers) {
  if (layers.empty()) return false;
  const Layer& bottom = layers.front();
  if (bottom.kind == Layer::Kind::Gradient) return true;
  if (bottom.kind != Layer::Kind::Picture || !bottom.image || bottom.fade) return false;
  const DecodedImage& image = *bottom.image;
  if (!usable(image) || bottom.x != 0 || bottom.y != 0 || image.width < frame.width ||
      image.height < frame.height) {
    return false;
  }
  for (std::uint64_t row = 0; row < frame.height; ++row) {
    if (!kernels::row_opaque(image.rgba.data() + row * image.width * 4, frame.width)) return false;
  }
  return true;
}

}  // namespace

void draw_layers(FrameBuffer& frame, std::span<const Layer> layers, LayerCache& cache) {
  const bool same = std::ranges::equal(layers, cache.layers);
  const bool fits = cache.width == frame.width && cache.height == frame.height;
  if (same && fits && !cache.pixels.empty() && usable(frame)) {
    std::memcpy(frame.pixels.data(), cache.pixels.data(), cache.pixels.size() * 4);
    return;
  }
  draw_layers(frame, layers);
  if (!same) {
    cache.layers.assign(layers.begin(), layers.end());
    cache.checked = false;
    cache.pixels.clear();
    return;
  }
  // The same layers again: keep the frame if the layers alone made it. Checked once.
  if (!cache.checked || !fits) {
    cache.checked = true;
    cache.pixels.clear();
    if (usable(frame) && covers_frame(frame, layers)) {
      cache.pixels.assign(frame.pixels.begin(),
                          frame.pixels.begin() + static_cast<std::ptrdiff_t>(frame.width * frame.height));
    }
    cache.width = frame.width;
    cache.height = frame.height;
  }
}

void forget(LayerCache& cache) { cache = LayerCache{}; }

}  // namespace ossivane::pixels
