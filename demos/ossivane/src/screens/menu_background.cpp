/*
 * Builds the menu screens' background as layers. menu_picture tries the named picture, then the
 * title fallback. menu_background_layers turns that picture, or the gradient when there is none,
 * into a base layer plus an optional veil. draw_menu_background draws that list through the
 * caller's layer cache.
 */
#include "screens/menu_background.hpp"

#include "images/picture_table.hpp"

namespace ossivane::screens {

pixels::VerticalGradient menu_gradient() { return {{13.0f, 6.0f, 17.0f}, {29.0f, 10.0f, 31.0f}}; }

const images::DecodedImage* menu_picture(images::ImageStore& images, std::string_view name) {
  // Both lookups ask for the original art variant.
  if (const auto* picture = images::load_image(images, name, images::ArtVariant::Original)) {
    return picture;
  }
  return images::load_image(images, images::kTitleArtFallback, images::ArtVariant::Original);
}

std::vector<pixels::Layer> menu_background_layers(images::ImageStore& images,
                                                  std::string_view name,
                                                  std::optional<std::uint32_t> veil) {
  std::vector<pixels::Layer> layers;
  if (const auto* picture = menu_picture(images, name)) {
    layers.push_back(pixels::Layer::of_picture(*picture, 0, 0));
  } else {
    layers.push_back(pixels::Layer::of_gradient(menu_gradient()));
  }
  // The veil covers the fixed 1920 by 1080 frame and comes last, so it blends over whichever base
  // was chosen.
  if (veil) layers.push_back(pixels::Layer::of_fill(0, 0, 1920, 1080, *veil));
  return layers;
}

void draw_menu_background(pixels::FrameBuffer& frame, pixels::LayerCache& cache,
                          images::ImageStore& images, std::string_view name,
                          std::optional<std::uint32_t> veil) {
  // The layers are rebuilt on every call; the caller's cache is passed to draw_layers with them.
  pixels::draw_layers(frame, menu_background_layers(images, name, veil), cache);
}

}  // namespace ossivane::screens
