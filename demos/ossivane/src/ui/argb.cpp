/*
 * Packs style colours into 0xAARRGGBB pixels, funnelling every alpha, scaled by the caller's
 * factor, through alpha_byte so it lands within 0..255 and NaN maps to 0.
 */
#include "ui/argb.hpp"

#include <algorithm>

#include "common/saturate.hpp"

namespace ossivane::ui {

namespace style = tamsel::style;

std::uint32_t alpha_byte(float a) {
  // Zero and negatives also give 0; an alpha of 1.7 clamps to 1 and gives 255.
  if (!(a > 0.0f)) return 0;  // NaN too
  return common::round_saturate<std::uint32_t>(std::min(a, 1.0f) * 255.0f);
}

std::uint32_t to_argb(style::Color c, float factor) {
  return alpha_byte(c.a * factor) << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 |
         std::uint32_t{c.b};
}

std::uint32_t to_argb(const style::RgbaF& c, float factor) {
  auto channel = [](float v) {
    // Channels above 1 clamp to 255.
    return std::min<std::uint32_t>(common::round_saturate<std::uint32_t>(v * 255.0f), 255);
  };
  return alpha_byte(c.a * factor) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

std::uint32_t style_argb(const ComputedStyle& s, std::string_view name, std::uint32_t fallback) {
  const auto it = s.find(std::string(name));
  if (it == s.end()) return fallback;
  const auto c = style::value_color(it->second);
  // A property whose value is not a colour also yields the fallback.
  return c ? to_argb(*c) : fallback;
}

}  // namespace ossivane::ui
