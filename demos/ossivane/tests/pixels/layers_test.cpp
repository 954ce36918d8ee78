#include "pixels/layers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"
#include "pixels/shapes.hpp"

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

DecodedImage opaque_picture(std::mt19937& rng, std::uint64_t w, std::uint64_t h) {
  DecodedImage img = random_picture(rng, w, h);
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

// An opaque fill, or a picture at least as large as the frame, over the whole frame but one
// pixel short of one edge (the others overhanging it by a little): it stores none of the
// pixels along that edge, so the layers under it show there. Drawn into `expect` as well.
Layer one_short_of_an_edge(std::mt19937& rng, FrameBuffer& expect, const DecodedImage& cover) {
  const auto fw = static_cast<std::int32_t>(expect.width);
  const auto fh = static_cast<std::int32_t>(expect.height);
  const std::uint32_t edge = rng() % 4;  // left, right, top, bottom
  if (rng() % 2) {
    const auto over = static_cast<std::int32_t>(rng() % 3);
    std::int32_t x0 = -over, y0 = -over, x1 = fw + over, y1 = fh + over;
    switch (edge) {
      case 0: x0 = 1; break;
      case 1: x1 = fw - 1; break;
      case 2: y0 = 1; break;
      default: y1 = fh - 1; break;
    }
    const std::uint32_t c = 0xFF000000u | rng();
    fill_rect(expect, x0, y0, x1 - x0, y1 - y0, c);
    return Layer::of_fill(x0, y0, x1 - x0, y1 - y0, c);
  }
  const auto iw = static_cast<std::int32_t>(cover.width);
  const auto ih = static_cast<std::int32_t>(cover.height);
  std::int32_t x = -static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(iw - fw + 1));
  std::int32_t y = -static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(ih - fh + 1));
  switch (edge) {
    case 0: x = 1; break;
    case 1: x = fw - 1 - iw; break;
    case 2: y = 1; break;
    default: y = fh - 1 - ih; break;
  }
  blit_image(expect, x, y, cover);
  return Layer::of_picture(cover, x, y);
}

TEST(Layers, RowByRowEqualsDrawingEachLayerOverTheWholeFrame) {
  std::mt19937 rng(4242);
  const DecodedImage big = random_picture(rng, 41, 29);
  const DecodedImage small = random_picture(rng, 9, 6);
  // Opaque and wider than the frame, so it stores whole rows and hides the layers under them;
  // one clear pixel keeps its last row from doing so.
  DecodedImage opaque = opaque_picture(rng, 45, 12);
  opaque.rgba[(11 * 45 + 20) * 4 + 3] = 0;
  const DecodedImage cover = opaque_picture(rng, 40, 26);
  const VerticalGradient g{{13.0f, 6.0f, 17.0f}, {29.0f, 10.0f, 31.0f}};
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Layer> layers;
    FrameBuffer expect(37, 23, 0xFF000000u | rng());
    FrameBuffer got = expect;
    const int count = 1 + static_cast<int>(rng() % 6);
    auto coord = [&](int span) { return static_cast<std::int32_t>(rng() % (2 * span)) - span / 2; };
    for (int k = 0; k < count; ++k) {
      switch (rng() % 8) {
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
        case 4: layers.push_back(one_short_of_an_edge(rng, expect, cover)); break;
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

// Wide enough rows for every vector path, cut-corner blocks with one colour or a ramp, and
// stacks longer than one sweep of the fill kernels, over an opaque picture, a gradient, an
// opaque fill, a layer one pixel short of an edge or the frame itself.
TEST(Layers, CutBlocksAndLongStacksEqualDrawingEachLayerOverTheWholeFrame) {
  std::mt19937 rng(99);
  DecodedImage opaque = opaque_picture(rng, 230, 40);
  opaque.rgba[(17 * 230 + 100) * 4 + 3] = 254;  // one row that does not cover
  const DecodedImage mixed = random_picture(rng, 150, 30);
  const VerticalGradient g{{40.0f, 6.0f, 17.0f}, {-29.0f, 100.0f, 31.0f}};
  auto any_color = [&] {
    const std::uint32_t alpha[] = {0, 255, 1, 254, static_cast<std::uint32_t>(rng() & 0xFF)};
    return alpha[rng() % 5] << 24 | static_cast<std::uint32_t>(rng() & 0xFFFFFF);
  };
  for (int trial = 0; trial < 300; ++trial) {
    FrameBuffer expect(203, 37, 0xFF000000u | rng());
    FrameBuffer got = expect;
    std::vector<Layer> layers;
    switch (trial % 5) {
      case 0:
        layers.push_back(Layer::of_picture(opaque, -static_cast<std::int32_t>(rng() % 20), -2));
        blit_image(expect, static_cast<std::int32_t>(layers.back().x), -2, opaque);
        break;
      case 1:
        layers.push_back(Layer::of_gradient(g));
        fill_vertical_gradient(expect, g);
        break;
      case 2: {
        const std::uint32_t c = 0xFF000000u | rng();
        layers.push_back(Layer::of_fill(-3, 5, 300, 20, c));
        fill_rect(expect, -3, 5, 300, 20, c);
        break;
      }
      case 3: layers.push_back(one_short_of_an_edge(rng, expect, opaque)); break;
      default: break;
    }
    const int count = static_cast<int>(rng() % 24);
    for (int k = 0; k < count; ++k) {
      const std::int64_t x = static_cast<std::int64_t>(rng() % 260) - 30;
      // A third of the stacks reach every row, so rows hold more fills than one sweep takes.
      const bool tall = trial % 3 == 0;
      const std::int64_t y = tall ? -8 : static_cast<std::int64_t>(rng() % 50) - 8;
      const std::int64_t w = static_cast<std::int64_t>(rng() % 240) - 5;
      const std::int64_t h = tall ? 60 : static_cast<std::int64_t>(rng() % 45) - 3;
      const std::int64_t cut = static_cast<std::int64_t>(rng() % 30) - 2;
      // No pictures in the tall stacks: each would blend the fills gathered below it.
      const std::uint32_t kind = tall ? std::array<std::uint32_t, 3>{0, 1, 3}[rng() % 3] : rng() % 6;
      switch (kind) {
        case 0: {
          const std::uint32_t c = any_color();
          layers.push_back(Layer::of_cut_block(x, y, w, h, cut, c));
          fill_cut_corner_block(expect, x, y, w, h, cut, c);
          break;
        }
        case 1: {
          const RowRamp ramp{{static_cast<float>(rng() % 256), static_cast<float>(rng() % 256),
                              static_cast<float>(rng() % 256), static_cast<float>(rng() % 256)},
                             {static_cast<float>(rng() % 256), static_cast<float>(rng() % 256),
                              static_cast<float>(rng() % 256), static_cast<float>(rng() % 256)}};
          layers.push_back(Layer::of_cut_ramp(x, y, w, h, cut, ramp));
          if (w >= 1 && h >= 1) {
            for (std::int64_t r = 0; r < h; ++r) {
              fill_cut_corner_row(expect, x, y, w, h, cut, r, ramp_row_color(ramp, r, h));
            }
          }
          break;
        }
        case 2: {
          const std::int32_t px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
          layers.push_back(Layer::of_picture(mixed, px, py));
          blit_image(expect, px, py, mixed);
          break;
        }
        case 5: layers.push_back(one_short_of_an_edge(rng, expect, opaque)); break;
        default: {
          const std::uint32_t c = any_color();
          const auto fx = static_cast<std::int32_t>(x), fy = static_cast<std::int32_t>(y);
          const auto fw = static_cast<std::int32_t>(w), fh = static_cast<std::int32_t>(h);
          layers.push_back(Layer::of_fill(fx, fy, fw, fh, c));
          fill_rect(expect, fx, fy, fw, fh, c);
          break;
        }
      }
    }
    draw_layers(got, layers);
    ASSERT_EQ(got.pixels, expect.pixels) << "trial " << trial << ", " << layers.size() << " layers";
  }
}

}  // namespace
}  // namespace ossivane::pixels
