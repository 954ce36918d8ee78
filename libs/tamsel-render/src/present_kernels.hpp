// Pixel loops of the presenter: a plain version and, on x86-64, SSE2 and AVX2 versions that
// give exactly the same pixels. The presenter picks the best level once; tests run every
// level against the plain one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsel::render::kernels {

enum class Level { scalar, sse2, avx2 };

bool level_supported(Level level);
Level best_level();

// out[j], per channel: (src[i1[j]] * w + src[i0[j]] * (256 - w) + 128) >> 8 with w the
// column's weight (given four times per column in w4).
void lerp_columns(Level level, const std::uint32_t* src, const std::uint32_t* i0,
                  const std::uint32_t* i1, const std::uint16_t* w4, std::uint32_t* out,
                  std::size_t n);

// out[j], per channel: (top * (256 - wy) + bottom * wy + 128) >> 8, alpha 0xFF.
void lerp_rows(Level level, const std::uint32_t* top, const std::uint32_t* bottom,
               std::uint32_t wy, std::uint32_t* out, std::size_t n);

// out[j] = src[index[j]].
void gather(Level level, const std::uint32_t* src, const std::uint32_t* index,
            std::uint32_t* out, std::size_t n);

}  // namespace tamsel::render::kernels
