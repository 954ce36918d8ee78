#include "pixels/fill_kernels.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "pixels/frame_buffer.hpp"
#include "pixels/simd.hpp"

namespace ossivane::pixels::kernels {

namespace {

// At most this many fills are blended in one sweep over a row; longer stacks take more sweeps.
constexpr std::size_t kChain = 8;

// The fills of one sweep, none of alpha 0 (those keep every pixel) and none empty.
struct Chain {
  std::array<SpanFill, kChain> fills{};
  std::size_t count = 0;
};

// Columns [begin, end) that the same fills cover, with their colours in order.
struct Segment {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t count = 0;
  std::array<std::uint32_t, kChain> colors{};
};

// Cuts [0, n) at every edge of the chain's fills and calls f on each run, left to right, as
// long as f returns true.
template <class F>
void for_each_segment(std::size_t n, const Chain& chain, F&& f) {
  std::array<std::size_t, 2 * kChain + 2> cuts{};
  std::size_t m = 0;
  cuts[m++] = 0;
  cuts[m++] = n;
  for (std::size_t j = 0; j < chain.count; ++j) {
    cuts[m++] = std::min(chain.fills[j].begin, n);
    cuts[m++] = std::min(chain.fills[j].end, n);
  }
  std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(m));
  Segment s;
  for (std::size_t k = 0; k + 1 < m; ++k) {
    if (cuts[k] == cuts[k + 1]) continue;
    s.begin = cuts[k];
    s.end = cuts[k + 1];
    s.count = 0;
    for (std::size_t j = 0; j < chain.count; ++j) {
      const SpanFill& fill = chain.fills[j];
      if (fill.begin <= s.begin && fill.end >= s.end) s.colors[s.count++] = fill.color;
    }
    if (!f(s)) return;
  }
}

// Splits the fills into sweeps: `first` gets the first (empty when no fill counts), `rest`
// each later one.
template <class First, class Rest>
void in_sweeps(std::span<const SpanFill> fills, First&& first, Rest&& rest) {
  Chain chain;
  bool started = false;
  for (const SpanFill& fill : fills) {
    if ((fill.color >> 24) == 0 || fill.begin >= fill.end) continue;
    if (chain.count == kChain) {
      if (started) rest(chain); else first(chain);
      started = true;
      chain.count = 0;
    }
    chain.fills[chain.count++] = fill;
  }
  if (!started) {
    first(chain);
  } else if (chain.count > 0) {
    rest(chain);
  }
}

std::uint32_t over_all(std::uint32_t px, const Segment& s) {
  for (std::size_t j = 0; j < s.count; ++j) {
    const std::uint32_t c = s.colors[j];
    px = blend_pixel(px, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
  }
  return px;
}

std::uint32_t opaque_pixel(const std::uint8_t* p) {
  return 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The plain versions, also the ends of every segment in the vector versions.
void blend_segment_scalar(std::uint32_t* dst, std::size_t i, std::size_t end, const Segment& s) {
  for (; i < end; ++i) dst[i] = over_all(dst[i], s);
}

// The store kernels stop at the first pixel whose alpha is not 255 and return its index (end
// when there is none).
std::size_t store_segment_scalar(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t i,
                                 std::size_t end, const Segment& s) {
  for (; i < end && rgba[i * 4 + 3] == 255; ++i) dst[i] = over_all(opaque_pixel(rgba + i * 4), s);
  return i;
}

#ifdef OSSIVANE_X86

// The chain's two terms in 16-bit lanes B G R A: (255 - a) for the old value, C * a added.
struct ChainSse2 {
  __m128i keep[kChain];
  __m128i add[kChain];
  std::size_t count = 0;
};

ChainSse2 chain_sse2(const Segment& s) {
  ChainSse2 k;
  k.count = s.count;
  for (std::size_t j = 0; j < s.count; ++j) {
    const std::uint32_t c = s.colors[j], a = c >> 24;
    const auto b = static_cast<short>((c & 0xFF) * a), g = static_cast<short>(((c >> 8) & 0xFF) * a),
               r = static_cast<short>(((c >> 16) & 0xFF) * a);
    k.keep[j] = _mm_set1_epi16(static_cast<short>(255 - a));
    k.add[j] = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
  }
  return k;
}

// Every fill of the chain over two pixels in 16-bit lanes. The alpha lanes carry nothing
// useful; the caller sets the alpha bytes.
inline __m128i over_all_sse2(__m128i lanes, const ChainSse2& k) {
  for (std::size_t j = 0; j < k.count; ++j) {
    lanes = simd::div255_sse2(_mm_add_epi16(_mm_mullo_epi16(lanes, k.keep[j]), k.add[j]));
  }
  return lanes;
}

void blend_segment_sse2(std::uint32_t* dst, std::size_t i, std::size_t end, const Segment& s) {
  const ChainSse2 k = chain_sse2(s);
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= end; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = over_all_sse2(_mm_unpacklo_epi8(px, zero), k);
    const __m128i hi = over_all_sse2(_mm_unpackhi_epi8(px, zero), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  blend_segment_scalar(dst, i, end, s);
}

std::size_t store_segment_sse2(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t i,
                               std::size_t end, const Segment& s) {
  while (i < end && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0) {
    if (rgba[i * 4 + 3] != 255) return i;
    dst[i] = over_all(opaque_pixel(rgba + i * 4), s);
    ++i;
  }
  const ChainSse2 k = chain_sse2(s);
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= end; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
    // A block with a pixel that is not opaque is left to the plain loop, which stops there.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, opaque), opaque)) != 0xFFFF) break;
    const __m128i lo = over_all_sse2(simd::rgba_to_frame_order_sse2(_mm_unpacklo_epi8(src, zero)), k);
    const __m128i hi = over_all_sse2(simd::rgba_to_frame_order_sse2(_mm_unpackhi_epi8(src, zero)), k);
    const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return store_segment_scalar(dst, rgba, i, end, s);
}


struct ChainAvx2 {
  __m256i keep[kChain];
  __m256i add[kChain];
  std::size_t count = 0;
};

OSSIVANE_AVX2 ChainAvx2 chain_avx2(const Segment& s) {
  ChainAvx2 k;
  k.count = s.count;
  for (std::size_t j = 0; j < s.count; ++j) {
    const std::uint32_t c = s.colors[j], a = c >> 24;
    const auto b = static_cast<short>((c & 0xFF) * a), g = static_cast<short>(((c >> 8) & 0xFF) * a),
               r = static_cast<short>(((c >> 16) & 0xFF) * a);
    k.keep[j] = _mm256_set1_epi16(static_cast<short>(255 - a));
    k.add[j] = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
  }
  return k;
}

// Every fill of the chain over four pixels in 16-bit lanes; kFills is the chain's length when
// known while compiling (the constants then stay in registers), -1 when it is not.
template <int kFills>
OSSIVANE_AVX2 inline __m256i over_all_avx2(__m256i lanes, const ChainAvx2& k) {
  const std::size_t count = kFills >= 0 ? static_cast<std::size_t>(kFills) : k.count;
  for (std::size_t j = 0; j < count; ++j) {
    lanes = simd::div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(lanes, k.keep[j]), k.add[j]));
  }
  return lanes;
}

// Calls f with the chain's length as a constant for the short chains of every day use.
template <class F>
OSSIVANE_AVX2 inline void with_fill_count(std::size_t count, F&& f) {
  switch (count) {
    case 0: f(std::integral_constant<int, 0>{}); return;
    case 1: f(std::integral_constant<int, 1>{}); return;
    case 2: f(std::integral_constant<int, 2>{}); return;
    case 3: f(std::integral_constant<int, 3>{}); return;
    case 4: f(std::integral_constant<int, 4>{}); return;
    default: f(std::integral_constant<int, -1>{}); return;
  }
}

template <int kFills>
OSSIVANE_AVX2 std::size_t blend_blocks_avx2(std::uint32_t* dst, std::size_t i, std::size_t end,
                                            const ChainAvx2& k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 8 <= end; i += 8) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = over_all_avx2<kFills>(_mm256_unpacklo_epi8(px, zero), k);
    const __m256i hi = over_all_avx2<kFills>(_mm256_unpackhi_epi8(px, zero), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  return i;
}

OSSIVANE_AVX2 void blend_segment_avx2(std::uint32_t* dst, std::size_t i, std::size_t end,
                                      const Segment& s) {
  const ChainAvx2 k = chain_avx2(s);
  with_fill_count(s.count, [&](auto fills) { i = blend_blocks_avx2<fills()>(dst, i, end, k); });
  blend_segment_sse2(dst, i, end, s);
}

// Eight pixels of the row through the chain, or nothing when one of them is not opaque.
template <int kFills>
OSSIVANE_AVX2 inline bool chain_block_avx2(const std::uint8_t* rgba, const ChainAvx2& k,
                                           __m256i& out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba));
  if (static_cast<unsigned>(_mm256_movemask_epi8(
          _mm256_cmpeq_epi32(_mm256_and_si256(src, opaque), opaque))) != 0xFFFFFFFFu) {
    return false;
  }
  const __m256i px = _mm256_shuffle_epi8(src, simd::rgba_to_frame_order_avx2());
  const __m256i lo = over_all_avx2<kFills>(_mm256_unpacklo_epi8(px, zero), k);
  const __m256i hi = over_all_avx2<kFills>(_mm256_unpackhi_epi8(px, zero), k);
  out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
  return true;
}

// Sixteen pixels (one 64-byte line of the frame) a step, with the picture fetched ahead.
template <int kFills>
OSSIVANE_AVX2 std::size_t store_blocks_avx2(std::uint32_t* dst, const std::uint8_t* rgba,
                                            std::size_t i, std::size_t end, const ChainAvx2& k) {
  for (; i + 16 <= end; i += 16) {
    // An address ahead of the row, as a number: near the picture's end it lies past the buffer,
    // which a prefetch may name but pointer arithmetic may not.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(rgba) + i * 4 + 1024;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + 32), _MM_HINT_T0);
    __m256i a, b;
    if (!chain_block_avx2<kFills>(rgba + i * 4, k, a) ||
        !chain_block_avx2<kFills>(rgba + i * 4 + 32, k, b)) {
      break;
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 8), b);
  }
  return i;
}

OSSIVANE_AVX2 std::size_t store_segment_avx2(std::uint32_t* dst, const std::uint8_t* rgba,
                                             std::size_t i, std::size_t end, const Segment& s) {
  while (i < end && (reinterpret_cast<std::uintptr_t>(dst + i) & 63) != 0) {
    if (rgba[i * 4 + 3] != 255) return i;
    dst[i] = over_all(opaque_pixel(rgba + i * 4), s);
    ++i;
  }
  const ChainAvx2 k = chain_avx2(s);
  with_fill_count(s.count, [&](auto fills) {
    i = store_blocks_avx2<fills()>(dst, rgba, i, end, k);
  });
  return store_segment_sse2(dst, rgba, i, end, s);
}

#endif  // OSSIVANE_X86

void blend_chain(Level level, std::uint32_t* dst, std::size_t n, const Chain& chain) {
  for_each_segment(n, chain, [&](const Segment& s) {
    if (s.count == 0) return true;
    switch (level) {
#ifdef OSSIVANE_X86
      case Level::avx2: blend_segment_avx2(dst, s.begin, s.end, s); break;
      case Level::sse2: blend_segment_sse2(dst, s.begin, s.end, s); break;
#endif
      default: blend_segment_scalar(dst, s.begin, s.end, s); break;
    }
    return true;
  });
}

}  // namespace

void blend_fills_row(Level level, std::uint32_t* dst, std::size_t n,
                     std::span<const SpanFill> fills) {
  auto sweep = [&](const Chain& chain) { blend_chain(level, dst, n, chain); };
  in_sweeps(fills, sweep, sweep);
}

std::size_t store_opaque_row_under_fills(Level level, std::uint32_t* dst,
                                         const std::uint8_t* rgba, std::size_t n,
                                         std::span<const SpanFill> fills) {
  std::size_t stored = 0;
  in_sweeps(
      fills,
      [&](const Chain& chain) {
        for_each_segment(n, chain, [&](const Segment& s) {
          switch (level) {
#ifdef OSSIVANE_X86
            case Level::avx2:
              stored = store_segment_avx2(dst, rgba, s.begin, s.end, s);
              break;
            case Level::sse2:
              stored = store_segment_sse2(dst, rgba, s.begin, s.end, s);
              break;
#endif
            default: stored = store_segment_scalar(dst, rgba, s.begin, s.end, s); break;
          }
          return stored == s.end;
        });
      },
      // Later sweeps over the stored pixels only.
      [&](const Chain& chain) { blend_chain(level, dst, stored, chain); });
  return stored;
}

void store_color_row_under_fills(Level level, std::uint32_t* dst, std::size_t n,
                                 std::uint32_t color, std::span<const SpanFill> fills) {
  in_sweeps(
      fills,
      [&](const Chain& chain) {
        for_each_segment(n, chain, [&](const Segment& s) {
          // One colour across the whole segment, worked out once.
          const std::uint32_t c = over_all(0xFF000000u | color, s);
          std::fill(dst + s.begin, dst + s.end, c);
          return true;
        });
      },
      [&](const Chain& chain) { blend_chain(level, dst, n, chain); });
}

}  // namespace ossivane::pixels::kernels
