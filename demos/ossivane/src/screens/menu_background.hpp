// The last-resort backgrounds of the title, resume and options screens: the title art
// fallback picture for a menu picture that is missing, and the menu gradient when that is
// missing too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "images/image_store.hpp"
#include "pixels/frame_buffer.hpp"
#include "pixels/gradient.hpp"
#include "pixels/layer_cache.hpp"
#include "pixels/layers.hpp"

namespace ossivane::screens {

// Every row of the frame opaque, from 0xFF0D0611 at the top towards 0xFF2A1030.
pixels::VerticalGradient menu_gradient();

// The picture of that name, else the title art fallback picture, else nothing.
const images::DecodedImage* menu_picture(images::ImageStore& images, std::string_view name);

// The layers of draw_menu_background, for a screen that draws more layers in the same pass.
std::vector<pixels::Layer> menu_background_layers(images::ImageStore& images,
                                                  std::string_view name,
                                                  std::optional<std::uint32_t> veil);

// A menu screen's background: its picture (or the title art fallback) at 0, 0, or the gradient
// when neither exists; then, when given, the veil blended over the whole frame.
void draw_menu_background(pixels::FrameBuffer& frame, pixels::LayerCache& cache,
                          images::ImageStore& images, std::string_view name,
                          std::optional<std::uint32_t> veil);

}  // namespace ossivane::screens
