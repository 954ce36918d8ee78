// Vector pieces shared by the row kernels (x86-64 only): the exact division by 255 and the
// byte orders of the frame and of pictures. Private to the kernels' sources.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define OSSIVANE_X86 1
#include <immintrin.h>

#define OSSIVANE_AVX2 __attribute__((target("avx2")))

namespace ossivane::pixels::kernels::simd {

// floor(t / 255) for every 16-bit lane t <= 65535: (t * 0x8081) >> 23.
inline __m128i div255_sse2(__m128i t) {
  return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

OSSIVANE_AVX2 inline __m256i div255_avx2(__m256i t) {
  return _mm256_srli_epi16(
      _mm256_mulhi_epu16(t, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The 16-bit lanes of two pixels unpacked from picture bytes R G B A put in the frame's order
// B G R A (red and blue swapped).
inline __m128i rgba_to_frame_order_sse2(__m128i lanes) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xC6), 0xC6);
}

// Bytes R G B A of each pixel to the frame's B G R A, for _mm256_shuffle_epi8.
OSSIVANE_AVX2 inline __m256i rgba_to_frame_order_avx2() {
  return _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,
                          2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
}

// Each pixel's alpha byte into all four of its 16-bit lanes (high bytes zero), in the pixel
// order of the in-lane unpacks: pixels 0, 1 (and 4, 5) for the low unpack, 2, 3 (and 6, 7) for
// the high one.
OSSIVANE_AVX2 inline __m256i spread_alpha_lo_avx2() {
  return _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                          3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
}
OSSIVANE_AVX2 inline __m256i spread_alpha_hi_avx2() {
  return _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                          11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
}

}  // namespace ossivane::pixels::kernels::simd

#endif
