// Style colours as 0xAARRGGBB pixels. The red, green and blue stay as they are; the alpha
// byte is the colour's alpha times the consumer's own factor (opacity, glow strength, ...),
// clamped to 0..1 and rounded, so it never exceeds 255 and a NaN factor gives 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "tamsel/style/box.hpp"
#include "tamsel/style/value.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {

// round(clamp(a, 0, 1) * 255); NaN gives 0.
std::uint32_t alpha_byte(float a);

// Red, green and blue of c with the alpha byte of c.a * factor.
std::uint32_t to_argb(tamsel::style::Color c, float factor = 1.0f);
// A box style's colour (channels as fractions): each channel round(channel * 255).
std::uint32_t to_argb(const tamsel::style::RgbaF& c, float factor = 1.0f);

// The colour property `name` with the alpha byte round(clamp(alpha, 0, 1) * 255), or the
// fallback (already 0xAARRGGBB) when the style has no colour there.
std::uint32_t style_argb(const ComputedStyle& style, std::string_view name, std::uint32_t fallback);

// A factor kept within 0..1. NaN passes through, so a NaN factor still ends as alpha 0 in
// alpha_byte.
constexpr float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// The same colour with another alpha byte.
constexpr std::uint32_t with_alpha(std::uint32_t argb, std::uint32_t alpha) {
  return (alpha << 24) | (argb & 0xFFFFFFu);
}

}  // namespace ossivane::ui
