// Which vector level the pixel loops may use on this machine: plain code, SSE2 or AVX2.
#pragma once

namespace tamsel::render {

enum class Level { scalar, sse2, avx2 };

// Whether this machine can run a level.
bool level_supported(Level level);
// The fastest supported level (decided once).
Level best_level();

}  // namespace tamsel::render
