#include "pixels/layer_cache.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pixels/gradient.hpp"

namespace ossivane::pixels {
namespace {

DecodedImage opaque_picture(std::uint64_t w, std::uint64_t h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (std::size_t i = 0; i < img.rgba.size(); ++i) {
    img.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(rng());
  }
  return img;
}

// What the pass paints without a cache over the frame as it was.
FrameBuffer uncached(const FrameBuffer& before, const std::vector<Layer>& layers) {
  FrameBuffer f = before;
  draw_layers(f, layers);
  return f;
}

// Each pass starts from a frame of other pixels (the screen before), so a copy that kept a
// pixel of an earlier frame, or a pass kept although the old frame shows through it, differs.
TEST(LayerCache, RepeatedPassesGiveTheUncachedPixelsAndOnlyCoveringPassesAreKept) {
  const DecodedImage room = opaque_picture(40, 24, 1);
  DecodedImage holed = room;
  holed.rgba[(23 * 40 + 39) * 4 + 3] = 0;  // the last pixel lets the old frame through
  const DecodedImage narrow = opaque_picture(39, 24, 2);
  const VerticalGradient g{{13.0f, 6.0f, 17.0f}, {29.0f, 10.0f, 31.0f}};
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"opaque picture and fills",
       {Layer::of_picture(room, 0, 0), Layer::of_fill(0, 0, 40, 24, 0x80100818),
        Layer::of_cut_block(3, 2, 30, 15, 4, 0xC0402030)},
       true},
      {"gradient", {Layer::of_gradient(g), Layer::of_fill(5, 5, 9, 9, 0x40FFFFFF)}, true},
      {"picture with a clear pixel", {Layer::of_picture(holed, 0, 0)}, false},
      {"picture narrower than the frame", {Layer::of_picture(narrow, 0, 0)}, false},
      {"picture moved", {Layer::of_picture(room, 0, 1)}, false},
      {"faded picture", {Layer::of_faded_picture(room, 0, 0, 0.5f)}, false},
      {"fills only", {Layer::of_fill(0, 0, 40, 24, 0xFF102030)}, false},
      // Both leave the old frame as it was.
      {"no layers", {}, false},
      {"clear fills only",
       {Layer::of_fill(0, 0, 40, 24, 0x00FFFFFF), Layer::of_cut_block(-2, -2, 44, 28, 0, 0x00102030)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerCache cache;
    for (std::uint32_t pass = 0; pass < 4; ++pass) {
      const FrameBuffer before(40, 24, 0xFF000000u | (pass * 0x203040u + 7));
      FrameBuffer got = before;
      draw_layers(got, c.layers, cache);
      ASSERT_EQ(got.pixels, uncached(before, c.layers).pixels) << "pass " << pass;
      // Kept from the second pass on, never after the first alone.
      EXPECT_EQ(!cache.pixels.empty(), c.kept && pass >= 1) << "pass " << pass;
    }
  }
}

TEST(LayerCache, LayersThatChangeEveryPassAreNeverKeptAndOtherLayersAreNotServedTheCopy) {
  const DecodedImage room = opaque_picture(40, 24, 3);
  LayerCache cache;
  for (int pass = 0; pass < 5; ++pass) {
    const std::vector<Layer> layers = {Layer::of_picture(room, 0, 0),
                                       Layer::of_fill(0, 0, 40, 24, 0x10000000u * (pass + 1))};
    FrameBuffer got(40, 24, 0xFF000000u);
    draw_layers(got, layers, cache);
    ASSERT_EQ(got.pixels, uncached(FrameBuffer(40, 24, 0xFF000000u), layers).pixels);
    EXPECT_TRUE(cache.pixels.empty());
  }
  // Kept, then a pass over different layers: drawn, not copied.
  const std::vector<Layer> a = {Layer::of_picture(room, 0, 0)};
  const std::vector<Layer> b = {Layer::of_picture(room, 0, 0), Layer::of_fill(1, 1, 3, 3, 0xFF00FF00)};
  FrameBuffer f(40, 24, 0);
  draw_layers(f, a, cache);
  draw_layers(f, a, cache);
  ASSERT_FALSE(cache.pixels.empty());
  draw_layers(f, b, cache);
  EXPECT_EQ(f.pixels, uncached(FrameBuffer(40, 24, 0), b).pixels);
  forget(cache);
  EXPECT_TRUE(cache.layers.empty());
  EXPECT_TRUE(cache.pixels.empty());
}

// A frame of another size with the same layers is drawn again, and what is kept follows it.
TEST(LayerCache, AFrameOfAnotherSizeIsDrawnNotCopied) {
  const DecodedImage room = opaque_picture(40, 24, 4);
  const std::vector<Layer> layers = {Layer::of_picture(room, 0, 0)};
  LayerCache cache;
  FrameBuffer big(40, 24, 0);
  draw_layers(big, layers, cache);
  draw_layers(big, layers, cache);
  ASSERT_EQ(cache.pixels.size(), 40u * 24u);
  FrameBuffer small(20, 10, 0);
  draw_layers(small, layers, cache);
  EXPECT_EQ(small.pixels, uncached(FrameBuffer(20, 10, 0), layers).pixels);
  EXPECT_EQ(cache.pixels.size(), 20u * 10u);
}

}  // namespace
}  // namespace ossivane::pixels
