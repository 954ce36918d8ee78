#include "pixels/layers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::pixels {
namespace {

DecodedImage random_picture(std::mt19937& rng, std::uint64_t w, std::uint64_t h) {
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (auto& b : img.rgba) b = static_cast<std::uint8_t>(rng());
  for (std::uint64_t i = 0; i < w * h; ++i) {
    if (i % 4 == 0) img.rgba[i * 4 + 3] = 255;
    if (i % 4 == 1) img.rgba[i * 4 + 3] = 0;
  }
  return img;
}

TEST(Layers, RowByRowEqualsDrawingEachLayerOverTheWholeFrame) {
  std::mt19937 rng(4242);
  const DecodedImage big = random_picture(rng, 41, 29);
  const DecodedImage small = random_picture(rng, 9, 6);
  // Opaque and wider than the frame, so it stores whole rows and hides the layers under them;
  // one clear pixel keeps its last row from doing so.
  DecodedImage opaque = random_picture(rng, 45, 12);
  for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
  opaque.rgba[(11 * 45 + 20) * 4 + 3] = 0;
  const VerticalGradient g{{13.0f, 6.0f, 17.0f}, {29.0f, 10.0f, 31.0f}};
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Layer> layers;
    FrameBuffer expect(37, 23, 0xFF000000u | rng());
    FrameBuffer got = expect;
    const int count = 1 + static_cast<int>(rng() % 6);
    auto coord = [&](int span) { return static_cast<std::int32_t>(rng() % (2 * span)) - span / 2; };
    for (int k = 0; k < count; ++k) {
      switch (rng() % 6) {
        case 0:
          layers.push_back(Layer::of_gradient(g));
          fill_vertical_gradient(expect, g);
          break;
        case 1: {
          const DecodedImage& img = rng() % 2 ? big : small;
          const std::int32_t x = coord(50), y = coord(30);
          layers.push_back(Layer::of_picture(img, x, y));
          blit_image(expect, x, y, img);
          break;
        }
        case 2: {
          const DecodedImage& img = rng() % 2 ? big : small;
          const std::int32_t x = coord(50), y = coord(30);
          const float w = static_cast<float>(rng() % 1000) / 999.0f;
          layers.push_back(Layer::of_faded_picture(img, x, y, w));
          blit_image_weighted(expect, x, y, img, w);
          break;
        }
        case 3: {
          const std::int32_t x = -static_cast<std::int32_t>(rng() % 9), y = coord(30);
          layers.push_back(Layer::of_picture(opaque, x, y));
          blit_image(expect, x, y, opaque);
          break;
        }
        default: {
          const std::int32_t x = coord(50), y = coord(30), w = coord(60), h = coord(40);
          // Some opaque fills over whole rows as well.
          const bool whole = rng() % 3 == 0;
          const std::uint32_t c = whole ? 0xFF000000u | rng() : static_cast<std::uint32_t>(rng());
          if (whole) {
            layers.push_back(Layer::of_fill(-1, y, 40, h, c));
            fill_rect(expect, -1, y, 40, h, c);
            break;
          }
          layers.push_back(Layer::of_fill(x, y, w, h, c));
          fill_rect(expect, x, y, w, h, c);
          break;
        }
      }
    }
    draw_layers(got, layers);
    ASSERT_EQ(got.pixels, expect.pixels) << "trial " << trial;
  }
}

}  // namespace
}  // namespace ossivane::pixels
