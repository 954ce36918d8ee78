// Row kernels behind the pixel primitives: one plain version and, on x86-64, SSE2 and AVX2
// versions that give exactly the same pixels. The primitives pick the best level once; tests
// run every level against the plain one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tamsel/render/cpu_level.hpp"

namespace ossivane::pixels::kernels {

using tamsel::render::best_level;
using tamsel::render::Level;
using tamsel::render::level_supported;

// Blends red, green, blue with alpha a into n pixels by the blend rule.
void blend_solid_row(Level level, std::uint32_t* dst, std::size_t n, std::uint32_t r,
                     std::uint32_t g, std::uint32_t b, std::uint32_t a);

// Blends n straight RGBA pixels (bytes red, green, blue, alpha) into n pixels, each by its
// own alpha: 0 keeps the pixel, 255 stores the colour, anything else blends.
void blend_rgba_row(Level level, std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n);

// Whether every one of n RGBA pixels has alpha 255.
bool row_opaque(const std::uint8_t* rgba, std::size_t n);

// A picture's alpha scaled by a weight, alpha -> round(alpha * weight) clamped to 0..255. The
// table is the rule. When a 16-bit factor reproduces it for every alpha as
// (alpha * factor + 32768) >> 16 the vector paths compute that instead of looking it up; for
// the rare weights without such a factor every level uses the table.
struct AlphaScale {
  std::array<std::uint8_t, 256> table{};
  std::uint16_t factor = 0;
  bool has_factor = false;
  friend bool operator==(const AlphaScale&, const AlphaScale&) = default;
};
AlphaScale make_alpha_scale(float weight);

// As blend_rgba_row, with each source alpha first replaced by scale.table[alpha].
void blend_rgba_scaled_row(Level level, std::uint32_t* dst, const std::uint8_t* rgba,
                           std::size_t n, const AlphaScale& scale);

}  // namespace ossivane::pixels::kernels
