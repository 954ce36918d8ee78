// A copy of the last whole frame a layers pass made from its layers alone. Screens repaint over
// the same backdrop again and again (a hover, each step of the text's reveal): when the layers
// are those of the copy, the frame is copied back instead of blended again, with the same
// pixels. A pass whose layers change every frame (a crossfade) is never copied, so it costs
// only the comparison.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pixels/frame_buffer.hpp"
#include "pixels/layers.hpp"

namespace ossivane::pixels {

struct LayerCache {
  std::vector<Layer> layers;          // the last pass drawn through the cache
  bool checked = false;               // that pass came twice in a row and was looked at
  std::vector<std::uint32_t> pixels;  // its frame, when kept; empty otherwise
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// As draw_layers. The cache holds picture addresses: forget it before the pictures go.
void draw_layers(FrameBuffer& frame, std::span<const Layer> layers, LayerCache& cache);

// Drops what the cache holds.
void forget(LayerCache& cache);

}  // namespace ossivane::pixels
