#include "screens/menu_background.hpp"

#include "images/picture_table.hpp"
#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::screens {

void draw_menu_gradient(pixels::FrameBuffer& frame) {
  pixels::fill_vertical_gradient(frame, {{13.0f, 6.0f, 17.0f}, {29.0f, 10.0f, 31.0f}});
}

const images::DecodedImage* menu_picture(images::ImageStore& images, std::string_view name) {
  if (const auto* picture = images::load_image(images, name, images::ArtVariant::Original)) {
    return picture;
  }
  return images::load_image(images, images::kTitleArtFallback, images::ArtVariant::Original);
}

void draw_menu_background(pixels::FrameBuffer& frame, images::ImageStore& images,
                          std::string_view name) {
  if (const auto* picture = menu_picture(images, name)) {
    pixels::blit_image(frame, 0, 0, *picture);
  } else {
    draw_menu_gradient(frame);
  }
}

}  // namespace ossivane::screens
