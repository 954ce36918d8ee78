/*
 * Tests packing colours into 0xAARRGGBB. alpha_byte turns a 0–1 alpha into a byte, rounding and
 * clamping and mapping NaN to 0. to_argb keeps the channels and scales the alpha by an optional
 * factor first. style_argb reads a named style value and returns the fallback unless it resolves
 * to a colour.
 */
#include "ui/argb.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ossivane::ui {
namespace {

namespace style = tamsel::style;

TEST(Argb, AlphaByteRoundsClampsAndDropsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // For example, 0.88 * 255 = 224.4 gives 224, 0.15 * 255 = 38.25 gives 38, and 0.5 gives 127.5,
  // which rounds up to 128.
  const std::pair<float, std::uint32_t> cases[] = {
      {0.88f, 224}, {0.15f, 38}, {0.5f, 128}, {1.0f, 255}, {1.7f, 255},
      {inf, 255},   {0.0f, 0},   {-0.3f, 0},  {-inf, 0},   {nan, 0},
  };
  for (const auto& [a, byte] : cases) EXPECT_EQ(alpha_byte(a), byte) << a;
}

TEST(Argb, ColoursKeepTheirChannelsAndScaleTheirAlpha) {
  const style::Color c{0x10, 0x07, 0x16, 0.88f};
  // Alpha 0.88 becomes 0xE0 (224) in the top byte, and the channels keep their order below it.
  EXPECT_EQ(to_argb(c), 0xE0100716u);
  EXPECT_EQ(to_argb(c, 0.5f), 0x70100716u);                  // round(0.44 * 255) = 112
  EXPECT_EQ(to_argb(c, 3.0f), 0xFF100716u);                  // never above 255
  EXPECT_EQ(to_argb(c, std::nanf("")), 0x00100716u);         // a NaN factor gives alpha 0
  // A box style's fractions: each channel rounded back to a byte.
  const style::RgbaF white{1.0f, 1.0f, 1.0f, 0.15f};
  EXPECT_EQ(to_argb(white), 0x26FFFFFFu);
  EXPECT_EQ(to_argb(style::to_rgba({0xAB, 0x01, 0x7F, 1.0f}), 0.0f), 0x00AB017Fu);
}

TEST(Argb, StyleColourOrFallback) {
  ComputedStyle s;
  s.insert({"a", style::Value::of_color({1, 2, 3, 0.5f})});
  s.insert({"b", style::Value::keyword("gold")});
  s.insert({"c", style::Value::keyword("nocolour")});
  s.insert({"d", style::Value::plain_number(4)});
  // Alpha 0.5 packs as 0x80. The keyword gold resolves to a colour. An unknown keyword and a plain
  // number fall back just as a missing key does.
  EXPECT_EQ(style_argb(s, "a", 0xAA160C1F), 0x80010203u);
  EXPECT_EQ(style_argb(s, "b", 0xAA160C1F), 0xFFEBC878u);
  EXPECT_EQ(style_argb(s, "c", 0xAA160C1F), 0xAA160C1Fu);
  EXPECT_EQ(style_argb(s, "d", 0xAA160C1F), 0xAA160C1Fu);
  EXPECT_EQ(style_argb(s, "missing", 0xAA160C1F), 0xAA160C1Fu);
}

}  // namespace
}  // namespace ossivane::ui
