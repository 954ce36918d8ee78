#include "present_kernels.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define TAMSEL_X86 1
#include <immintrin.h>
#endif

namespace tamsel::render::kernels {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

inline std::uint32_t lerp_pixel(std::uint32_t p0, std::uint32_t p1, std::uint32_t w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t a = (p0 >> shift) & 0xFF, b = (p1 >> shift) & 0xFF;
    out |= ((b * w + a * (256 - w) + 128) >> 8) << shift;
  }
  return out;
}

void lerp_columns_scalar(const std::uint32_t* src, const std::uint32_t* i0,
                         const std::uint32_t* i1, const std::uint16_t* w4, std::uint32_t* out,
                         std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) out[j] = lerp_pixel(src[i0[j]], src[i1[j]], w4[j * 4]);
}

void lerp_rows_scalar(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t wy,
                      std::uint32_t* out, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    // The same formula with the weight on the first operand's complement.
    std::uint32_t v = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t t = (top[j] >> shift) & 0xFF, b = (bottom[j] >> shift) & 0xFF;
      v |= ((t * (256 - wy) + b * wy + 128) >> 8) << shift;
    }
    out[j] = v | kOpaque;
  }
}

void gather_scalar(const std::uint32_t* src, const std::uint32_t* index, std::uint32_t* out,
                   std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) out[j] = src[index[j]];
}

#ifdef TAMSEL_X86

// In 16-bit lanes a*(256-w) + b*w + 128 never exceeds 65408, so computing it as
// (a << 8) + (b - a) * w + 128 modulo 2^16 gives the exact value.
inline __m128i lerp16_sse2(__m128i a, __m128i b, __m128i w) {
  const __m128i t = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
}

void lerp_columns_sse2(const std::uint32_t* src, const std::uint32_t* i0, const std::uint32_t* i1,
                       const std::uint16_t* w4, std::uint32_t* out, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128i p0 = _mm_setr_epi32(static_cast<int>(src[i0[j]]), static_cast<int>(src[i0[j + 1]]),
                                      static_cast<int>(src[i0[j + 2]]), static_cast<int>(src[i0[j + 3]]));
    const __m128i p1 = _mm_setr_epi32(static_cast<int>(src[i1[j]]), static_cast<int>(src[i1[j + 1]]),
                                      static_cast<int>(src[i1[j + 2]]), static_cast<int>(src[i1[j + 3]]));
    const __m128i w_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w4 + j * 4));
    const __m128i w_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w4 + j * 4 + 8));
    const __m128i lo = lerp16_sse2(_mm_unpacklo_epi8(p0, zero), _mm_unpacklo_epi8(p1, zero), w_lo);
    const __m128i hi = lerp16_sse2(_mm_unpackhi_epi8(p0, zero), _mm_unpackhi_epi8(p1, zero), w_hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
  }
  lerp_columns_scalar(src, i0 + j, i1 + j, w4 + j * 4, out + j, n - j);
}

void lerp_rows_sse2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t wy,
                    std::uint32_t* out, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<short>(wy));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j));
    const __m128i lo = lerp16_sse2(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w);
    const __m128i hi = lerp16_sse2(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  lerp_rows_scalar(top + j, bottom + j, wy, out + j, n - j);
}

#define TAMSEL_AVX2 __attribute__((target("avx2")))

TAMSEL_AVX2 inline __m256i lerp16_avx2(__m256i a, __m256i b, __m256i w) {
  const __m256i t =
      _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

TAMSEL_AVX2 void lerp_columns_avx2(const std::uint32_t* src, const std::uint32_t* i0,
                                   const std::uint32_t* i1, const std::uint16_t* w4,
                                   std::uint32_t* out, std::size_t n) {
  const int* base = reinterpret_cast<const int*>(src);
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i p0 = _mm256_i32gather_epi32(base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i0 + j)), 4);
    const __m256i p1 = _mm256_i32gather_epi32(base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i1 + j)), 4);
    // Pixels 0..3 and 4..7 widened to 16 lanes each, in order.
    const __m256i a_lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(p0));
    const __m256i a_hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(p0, 1));
    const __m256i b_lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(p1));
    const __m256i b_hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(p1, 1));
    const __m256i w_lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w4 + j * 4));
    const __m256i w_hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w4 + j * 4 + 16));
    const __m256i packed = _mm256_packus_epi16(lerp16_avx2(a_lo, b_lo, w_lo), lerp16_avx2(a_hi, b_hi, w_hi));
    // The in-lane pack leaves pixels in the order 0 1 4 5 2 3 6 7.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  lerp_columns_sse2(src, i0 + j, i1 + j, w4 + j * 4, out + j, n - j);
}

TAMSEL_AVX2 void lerp_rows_avx2(const std::uint32_t* top, const std::uint32_t* bottom,
                                std::uint32_t wy, std::uint32_t* out, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  std::size_t j = 0;
  if (wy == 0) {
    // The formula gives the top row exactly.
    for (; j + 8 <= n; j += 8) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + j));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_or_si256(t, opaque));
    }
  } else {
    const __m256i w = _mm256_set1_epi16(static_cast<short>(wy));
    for (; j + 8 <= n; j += 8) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + j));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + j));
      const __m256i lo = lerp16_avx2(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), w);
      const __m256i hi = lerp16_avx2(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), w);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                          _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
  }
  lerp_rows_sse2(top + j, bottom + j, wy, out + j, n - j);
}

TAMSEL_AVX2 void gather_avx2(const std::uint32_t* src, const std::uint32_t* index,
                             std::uint32_t* out, std::size_t n) {
  const int* base = reinterpret_cast<const int*>(src);
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_i32gather_epi32(base, idx, 4));
  }
  gather_scalar(src, index + j, out + j, n - j);
}

#endif  // TAMSEL_X86

}  // namespace

bool level_supported(Level level) {
  switch (level) {
    case Level::scalar: return true;
#ifdef TAMSEL_X86
    case Level::sse2: return true;
    case Level::avx2: {
      static const bool avx2 = __builtin_cpu_supports("avx2");
      return avx2;
    }
#else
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

void lerp_columns(Level level, const std::uint32_t* src, const std::uint32_t* i0,
                  const std::uint32_t* i1, const std::uint16_t* w4, std::uint32_t* out,
                  std::size_t n) {
  switch (level) {
#ifdef TAMSEL_X86
    case Level::avx2: lerp_columns_avx2(src, i0, i1, w4, out, n); return;
    case Level::sse2: lerp_columns_sse2(src, i0, i1, w4, out, n); return;
#endif
    default: lerp_columns_scalar(src, i0, i1, w4, out, n); return;
  }
}

void lerp_rows(Level level, const std::uint32_t* top, const std::uint32_t* bottom,
               std::uint32_t wy, std::uint32_t* out, std::size_t n) {
  switch (level) {
#ifdef TAMSEL_X86
    case Level::avx2: lerp_rows_avx2(top, bottom, wy, out, n); return;
    case Level::sse2: lerp_rows_sse2(top, bottom, wy, out, n); return;
#endif
    default: lerp_rows_scalar(top, bottom, wy, out, n); return;
  }
}

void gather(Level level, const std::uint32_t* src, const std::uint32_t* index,
            std::uint32_t* out, std::size_t n) {
  switch (level) {
#ifdef TAMSEL_X86
    case Level::avx2: gather_avx2(src, index, out, n); return;
#endif
    default: gather_scalar(src, index, out, n); return;
  }
}

}  // namespace tamsel::render::kernels
