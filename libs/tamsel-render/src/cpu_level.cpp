/*
 * Decides which kernel level the running CPU supports: scalar always, SSE2 on any x86 build, and
 * AVX2 only when the CPU reports it, with the AVX2 query and the best level each computed once.
 */
#include "tamsel/render/cpu_level.hpp"

namespace tamsel::render {

bool level_supported(Level level) {
  switch (level) {
    case Level::scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    case Level::sse2: return true;
    case Level::avx2: {
      static const bool avx2 = __builtin_cpu_supports("avx2");
      return avx2;
    }
#else
    // Off x86, every level but scalar is unsupported.
    default: return false;
#endif
  }
  return false;
}

Level best_level() {
  static const Level best = level_supported(Level::avx2)   ? Level::avx2
                            : level_supported(Level::sse2) ? Level::sse2
                                                           : Level::scalar;
  return best;
}

}  // namespace tamsel::render
