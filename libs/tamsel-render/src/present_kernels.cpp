#include "present_kernels.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define TAMSEL_X86 1
#include <immintrin.h>
#endif

#include <algorithm>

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

void lerp_columns_scalar(const std::uint32_t* src, const ColumnTables& t, std::size_t from,
                         std::uint32_t* out) {
  for (std::size_t j = from; j < t.size(); ++j) {
    out[j] = lerp_pixel(src[t.i0[j]], src[t.i1[j]], t.w4[j * 4]);
  }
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

void lerp_columns_sse2(const std::uint32_t* src, const ColumnTables& t, std::size_t j,
                       std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const std::uint32_t* i0 = t.i0.data();
  const std::uint32_t* i1 = t.i1.data();
  const std::uint16_t* w4 = t.w4.data();
  const std::size_t n = t.size();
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
  lerp_columns_scalar(src, t, j, out);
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

using PairBlock = ColumnTables::PairBlock;

// a + ((b - a) * w + 128) >> 8 in 16-bit lanes, for lanes a, b in 0..255, w in 0..255 and
// w128 = w * 128: the rounding multiply-high gives floor(((b - a) * w * 128 + 2^14) / 2^15),
// which is that exactly. A weight of 256 is w128 = 32767: for |b - a| <= 255 the multiply-high
// then gives b - a itself.
TAMSEL_AVX2 inline __m256i lerp16r_avx2(__m256i a, __m256i b, __m256i w128) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

// The multiply-high factor of a row weight in 0..256.
TAMSEL_AVX2 inline __m256i row_weight(std::uint32_t wy) {
  return _mm256_set1_epi16(static_cast<short>(wy >= 256 ? 32767 : wy * 128));
}

// Picks 8 pixels out of the 16 in lo, hi by relative index.
TAMSEL_AVX2 inline __m256i pick(__m256i lo, __m256i hi, __m256i rel, __m256i upper) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, rel),
                            _mm256_permutevar8x32_epi32(hi, rel), upper);
}

TAMSEL_AVX2 inline __m256i load8(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Eight output pixels: streamed whole (2), streamed in 16-byte halves (1) or stored (0).
template <int Stream>
TAMSEL_AVX2 inline void store8(std::uint32_t* p, __m256i v) {
  if (Stream == 2) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
  } else if (Stream == 1) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), _mm256_extracti128_si256(v, 1));
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
}

// The store mode of a row of n output pixels at out: streaming only for rows long enough
// to be worth it, as wide as the address allows.
inline int stream_mode(const std::uint32_t* out, std::size_t n) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(out);
  return n < 64 ? 0 : address % 32 == 0 ? 2 : address % 16 == 0 ? 1 : 0;
}

// The horizontally filtered channels of one block of 8 output columns, as 16-bit lanes in
// the block's vector order: x holds columns j, j + 1 (low half) and j + 4, j + 5 (high half),
// y holds j + 2, j + 3, j + 6, j + 7. pack() puts them back into 8 pixels in order.
struct Filtered {
  __m256i x, y;
};

TAMSEL_AVX2 inline __m256i pack(Filtered f) { return _mm256_packus_epi16(f.x, f.y); }

// 8 packed pixels in the vector order of Filtered.
TAMSEL_AVX2 inline Filtered unpack(__m256i p) {
  const __m256i zero = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(p, zero), _mm256_unpackhi_epi8(p, zero)};
}

// The top row blended over the bottom one by a row weight, alpha 0xFF.
TAMSEL_AVX2 inline __m256i blend(Filtered top, Filtered bottom, __m256i w) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  return _mm256_or_si256(
      _mm256_packus_epi16(lerp16r_avx2(top.x, bottom.x, w), lerp16r_avx2(top.y, bottom.y, w)),
      opaque);
}

// One block's picks and weights, loaded once for every source row filtered with them.
struct Picks {
  __m256i shuffle[2], weight[2];
  const std::uint32_t* base;
};

TAMSEL_AVX2 inline Picks picks(const PairBlock& b) {
  return {{load8(b.shuffle[0]), load8(b.shuffle[1])}, {load8(b.weight[0]), load8(b.weight[1])},
          b.base};
}

// The two 16-byte loads of vector v: the pair windows of its low and high half.
TAMSEL_AVX2 inline __m256i pair_loads(const std::uint32_t* src, const std::uint32_t* base, int v) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + base[v * 2 + 1]),
                             reinterpret_cast<const __m128i*>(src + base[v * 2]));
}

// kEvenPairs: the shuffle lays each column's two source bytes of a channel side by side and
// the byte multiply-add applies the halved weights: a * (128 - w/2) + b * w/2 <= 32640. The
// rounding multiply-high by 256 is (s + 64) >> 7, the full formula's rounding exactly.
TAMSEL_AVX2 inline Filtered filter_even(const std::uint32_t* src, const Picks& p,
                                        const std::uint32_t* base) {
  const __m256i round = _mm256_set1_epi16(256);
  __m256i v[2];
  for (int k = 0; k < 2; ++k) {
    const __m256i bytes = _mm256_shuffle_epi8(pair_loads(src, base, k), p.shuffle[k]);
    v[k] = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(bytes, p.weight[k]), round);
  }
  return {v[0], v[1]};
}

// kPairs: the shuffle widens each column's left pixel to 16-bit lanes; the same shuffle four
// bytes on widens the pixel right of it.
TAMSEL_AVX2 inline Filtered filter_pairs(const std::uint32_t* src, const Picks& p,
                                         const __m256i (&right)[2], const std::uint32_t* base) {
  __m256i v[2];
  for (int k = 0; k < 2; ++k) {
    const __m256i loads = pair_loads(src, base, k);
    v[k] = lerp16r_avx2(_mm256_shuffle_epi8(loads, p.shuffle[k]),
                        _mm256_shuffle_epi8(loads, right[k]), p.weight[k]);
  }
  return {v[0], v[1]};
}

// kLoose: the columns gathered one by one (the dispatch keeps rows too wide for the signed
// gather indices away from here).
TAMSEL_AVX2 inline Filtered filter_loose(const std::uint32_t* src, const ColumnTables& t,
                                         std::size_t j) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  const int* gather_base = reinterpret_cast<const int*>(src);
  const __m256i p0 = _mm256_i32gather_epi32(gather_base, load8(t.i0.data() + j), 4);
  const __m256i p1 = _mm256_i32gather_epi32(gather_base, load8(t.i1.data() + j), 4);
  const __m256i w = load8(t.w128.data() + j);
  const __m256i br = lerp16r_avx2(_mm256_and_si256(p0, even), _mm256_and_si256(p1, even), w);
  const __m256i ga = lerp16r_avx2(_mm256_srli_epi16(p0, 8), _mm256_srli_epi16(p1, 8), w);
  return unpack(_mm256_or_si256(br, _mm256_slli_epi16(ga, 8)));
}

// Filters block k of R source rows at once, so the block's picks are loaded once.
template <int R>
TAMSEL_AVX2 inline void filter_block(const std::uint32_t* const (&src)[R], const ColumnTables& t,
                                     std::size_t k, Filtered (&out)[R]) {
  const PairBlock& b = t.pair_blocks[k];
  switch (t.kind[k]) {
    case ColumnTables::kEvenPairs: {
      const Picks p = picks(b);
      for (int r = 0; r < R; ++r) out[r] = filter_even(src[r], p, p.base);
      return;
    }
    case ColumnTables::kPairs: {
      const Picks p = picks(b);
      const __m256i four = _mm256_set1_epi8(4);
      const __m256i right[2] = {_mm256_add_epi8(p.shuffle[0], four),
                                _mm256_add_epi8(p.shuffle[1], four)};
      for (int r = 0; r < R; ++r) out[r] = filter_pairs(src[r], p, right, p.base);
      return;
    }
    default:
      for (int r = 0; r < R; ++r) out[r] = filter_loose(src[r], t, k * 8);
      return;
  }
}

TAMSEL_AVX2 void lerp_columns_avx2(const std::uint32_t* src, const ColumnTables& t,
                                   std::uint32_t* out) {
  const std::size_t blocks = t.size() / 8;
  const std::uint32_t* const rows[1] = {src};
  for (std::size_t k = 0; k < blocks; ++k) {
    Filtered f[1];
    filter_block<1>(rows, t, k, f);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * 8), pack(f[0]));
  }
  lerp_columns_sse2(src, t, blocks * 8, out);
}

// Output rows go straight to memory: the window buffer is far larger than the caches and is
// not read again before it is shown.
TAMSEL_AVX2 void lerp_rows_avx2(const std::uint32_t* top, const std::uint32_t* bottom,
                                std::uint32_t wy, std::uint32_t* out, std::size_t n) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  if (wy >= 256) {
    // The bottom row whole.
    top = bottom;
    wy = 0;
  }
  const __m256i w = _mm256_set1_epi16(static_cast<short>(wy * 128));
  std::size_t j = 0;
  if (n >= 64) {
    // Plain stores up to a 32-byte boundary of the output.
    const std::size_t head = ((32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31) / 4;
    if (reinterpret_cast<std::uintptr_t>(out) % 4 == 0) {
      lerp_rows_scalar(top, bottom, wy, out, head);
      j = head;
    }
  }
  const bool aligned = reinterpret_cast<std::uintptr_t>(out + j) % 32 == 0 && n >= 64;
  for (; j + 8 <= n; j += 8) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + j));
    __m256i v;
    if (wy == 0) {
      v = _mm256_or_si256(t, opaque);  // the formula gives the top row exactly
    } else {
      // Blue and red in the even bytes, green (and alpha) in the odd ones, as 16-bit lanes.
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + j));
      const __m256i br = lerp16r_avx2(_mm256_and_si256(t, even), _mm256_and_si256(b, even), w);
      const __m256i ga = lerp16r_avx2(_mm256_srli_epi16(t, 8), _mm256_srli_epi16(b, 8), w);
      v = _mm256_or_si256(_mm256_or_si256(br, _mm256_slli_epi16(ga, 8)), opaque);
    }
    if (aligned) {
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + j), v);
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), v);
    }
  }
  lerp_rows_sse2(top + j, bottom + j, wy, out + j, n - j);
}

// Filters a source row into `filtered` and blends it, as the bottom row, under `top` into
// out, in one pass: the filtering work hides the stores to the window buffer. Whole: out is
// the filtered row itself. The loop is instantiated per case so that it carries no tests of
// its own. Stream as store8.
template <bool Keep, bool Whole, int Stream>
TAMSEL_AVX2 void filter_and_blend_rows(const std::uint32_t* src, const ColumnTables& t,
                                       const std::uint32_t* top, __m256i w,
                                       std::uint32_t* filtered, std::uint32_t* out) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  const std::size_t blocks = t.size() / 8;
  const std::uint32_t* const rows[1] = {src};
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t j = k * 8;
    Filtered f[1];
    filter_block<1>(rows, t, k, f);
    if (Keep) _mm256_storeu_si256(reinterpret_cast<__m256i*>(filtered + j), pack(f[0]));
    if (Whole) {
      store8<Stream>(out + j, _mm256_or_si256(pack(f[0]), opaque));
    } else {
      store8<Stream>(out + j, blend(unpack(load8(top + j)), f[0], w));
    }
  }
}

TAMSEL_AVX2 void filter_and_blend_avx2(const std::uint32_t* src, const ColumnTables& t,
                                       const std::uint32_t* top, std::uint32_t wy,
                                       std::uint32_t* filtered, bool keep, std::uint32_t* out) {
  const std::size_t n = t.size();
  const __m256i w = row_weight(wy);
  const bool whole = top == nullptr || wy >= 256;  // the output is the filtered row itself
  using Run = void (*)(const std::uint32_t*, const ColumnTables&, const std::uint32_t*, __m256i,
                       std::uint32_t*, std::uint32_t*);
  static constexpr Run runs[12] = {
      filter_and_blend_rows<false, false, 0>, filter_and_blend_rows<false, false, 1>,
      filter_and_blend_rows<false, false, 2>, filter_and_blend_rows<false, true, 0>,
      filter_and_blend_rows<false, true, 1>,  filter_and_blend_rows<false, true, 2>,
      filter_and_blend_rows<true, false, 0>,  filter_and_blend_rows<true, false, 1>,
      filter_and_blend_rows<true, false, 2>,  filter_and_blend_rows<true, true, 0>,
      filter_and_blend_rows<true, true, 1>,   filter_and_blend_rows<true, true, 2>,
  };
  runs[(keep ? 6 : 0) + (whole ? 3 : 0) + stream_mode(out, n)](src, t, top, w, filtered, out);
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    // The last columns always land in filtered: the blend below reads them from there.
    lerp_columns_sse2(src, t, j, filtered);
    lerp_rows_sse2(whole ? filtered + j : top + j, filtered + j, whole ? 0 : wy, out + j, n - j);
  }
}

// Filters two source rows and blends them into out in one pass; either filtered row is
// stored only when it is kept for a later output row.
template <bool KeepTop, bool KeepBottom, int Stream>
TAMSEL_AVX2 void filter_two_rows(const std::uint32_t* src0, const std::uint32_t* src1,
                                 const ColumnTables& t, __m256i w, std::uint32_t* top,
                                 std::uint32_t* bottom, std::uint32_t* out) {
  const std::size_t blocks = t.size() / 8;
  const std::uint32_t* const rows[2] = {src0, src1};
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t j = k * 8;
    Filtered f[2];
    filter_block<2>(rows, t, k, f);
    if (KeepTop) _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + j), pack(f[0]));
    if (KeepBottom) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + j), pack(f[1]));
    store8<Stream>(out + j, blend(f[0], f[1], w));
  }
}

TAMSEL_AVX2 void filter_two_and_blend_avx2(const std::uint32_t* src0, const std::uint32_t* src1,
                                           const ColumnTables& t, std::uint32_t wy,
                                           std::uint32_t* top, bool keep_top,
                                           std::uint32_t* bottom, bool keep_bottom,
                                           std::uint32_t* out) {
  const std::size_t n = t.size();
  using Run = void (*)(const std::uint32_t*, const std::uint32_t*, const ColumnTables&, __m256i,
                       std::uint32_t*, std::uint32_t*, std::uint32_t*);
  static constexpr Run runs[12] = {
      filter_two_rows<false, false, 0>, filter_two_rows<false, false, 1>,
      filter_two_rows<false, false, 2>, filter_two_rows<false, true, 0>,
      filter_two_rows<false, true, 1>,  filter_two_rows<false, true, 2>,
      filter_two_rows<true, false, 0>,  filter_two_rows<true, false, 1>,
      filter_two_rows<true, false, 2>,  filter_two_rows<true, true, 0>,
      filter_two_rows<true, true, 1>,   filter_two_rows<true, true, 2>,
  };
  runs[(keep_top ? 6 : 0) + (keep_bottom ? 3 : 0) + stream_mode(out, n)](src0, src1, t,
                                                                          row_weight(wy), top,
                                                                          bottom, out);
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    lerp_columns_sse2(src0, t, j, top);
    lerp_columns_sse2(src1, t, j, bottom);
    lerp_rows_sse2(top + j, bottom + j, wy, out + j, n - j);
  }
}

// Three source rows into two output rows in one pass: the middle row is the bottom of the
// first output row and the top of the second. A downscale by up to 2 reads every source row
// this way, three streams from memory at once.
template <bool KeepLast, int Stream>
TAMSEL_AVX2 void filter_three_rows(const std::uint32_t* src0, const std::uint32_t* src1,
                                   const std::uint32_t* src2, const ColumnTables& t,
                                   __m256i w0, __m256i w1, std::uint32_t* last,
                                   std::uint32_t* out0, std::uint32_t* out1) {
  const std::size_t blocks = t.size() / 8;
  const std::uint32_t* const rows[3] = {src0, src1, src2};
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t j = k * 8;
    Filtered f[3];
    filter_block<3>(rows, t, k, f);
    if (KeepLast) _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + j), pack(f[2]));
    store8<Stream>(out0 + j, blend(f[0], f[1], w0));
    store8<Stream>(out1 + j, blend(f[1], f[2], w1));
  }
}

TAMSEL_AVX2 void filter_three_and_blend_two_avx2(
    const std::uint32_t* src0, const std::uint32_t* src1, const std::uint32_t* src2,
    const ColumnTables& t, std::uint32_t wy0, std::uint32_t wy1, std::uint32_t* scratch,
    std::uint32_t* last, bool keep_last, std::uint32_t* out0, std::uint32_t* out1) {
  const std::size_t n = t.size();
  using Run = void (*)(const std::uint32_t*, const std::uint32_t*, const std::uint32_t*,
                       const ColumnTables&, __m256i, __m256i, std::uint32_t*, std::uint32_t*,
                       std::uint32_t*);
  static constexpr Run runs[6] = {
      filter_three_rows<false, 0>, filter_three_rows<false, 1>, filter_three_rows<false, 2>,
      filter_three_rows<true, 0>,  filter_three_rows<true, 1>,  filter_three_rows<true, 2>,
  };
  const int stream = std::min(stream_mode(out0, n), stream_mode(out1, n));
  runs[(keep_last ? 3 : 0) + stream](src0, src1, src2, t, row_weight(wy0), row_weight(wy1),
                                     last, out0, out1);
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    lerp_columns_sse2(src0, t, j, scratch);
    lerp_columns_sse2(src1, t, j, last);
    lerp_rows_sse2(scratch + j, last + j, wy0, out0 + j, n - j);
    lerp_columns_sse2(src2, t, j, scratch);
    lerp_rows_sse2(last + j, scratch + j, wy1, out1 + j, n - j);
    std::copy(scratch + j, scratch + n, last + j);
  }
}

TAMSEL_AVX2 void gather_avx2(const std::uint32_t* src, std::size_t width,
                             const std::uint32_t* index, std::uint32_t* out, std::size_t n) {
  const int* gather_base = reinterpret_cast<const int*>(src);
  const __m256i top = _mm256_set1_epi32(15);
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + j));
    __m256i v;
    // Neighbouring output columns mostly read within 16 pixels: two loads and permutes
    // then replace the gather.
    const std::size_t b = width >= 16 ? std::min<std::size_t>(index[j], width - 16) : 0;
    const __m256i rel = _mm256_sub_epi32(idx, _mm256_set1_epi32(static_cast<int>(b)));
    if (width >= 16 &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(rel, top), top)) == -1) {
      v = pick(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + b)),
               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + b + 8)), rel,
               _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
    } else {
      v = _mm256_i32gather_epi32(gather_base, idx, 4);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), v);
  }
  gather_scalar(src, index + j, out + j, n - j);
}

#endif  // TAMSEL_X86

// The AVX2 column loops gather with signed 32-bit indices: wider rows take the SSE2 loop,
// which reads column by column.
Level column_level(Level level, const ColumnTables& t) {
  return level == Level::avx2 && !gather_indices_fit(t.source_width) ? Level::sse2 : level;
}

}  // namespace

void lerp_columns(Level level, const std::uint32_t* src, const ColumnTables& t,
                  std::uint32_t* out) {
  switch (column_level(level, t)) {
#ifdef TAMSEL_X86
    case Level::avx2: lerp_columns_avx2(src, t, out); return;
    case Level::sse2: lerp_columns_sse2(src, t, 0, out); return;
#endif
    default: lerp_columns_scalar(src, t, 0, out); return;
  }
}

void filter_and_blend(Level level, const std::uint32_t* src, const ColumnTables& t,
                      const std::uint32_t* top, std::uint32_t wy, std::uint32_t* filtered,
                      bool keep, std::uint32_t* out) {
  level = column_level(level, t);
#ifdef TAMSEL_X86
  if (level == Level::avx2) {
    filter_and_blend_avx2(src, t, top, wy, filtered, keep, out);
    return;
  }
#endif
  lerp_columns(level, src, t, filtered);
  if (top == nullptr) {
    top = filtered;
    wy = 0;
  }
  lerp_rows(level, top, filtered, wy, out, t.size());
}

void filter_two_and_blend(Level level, const std::uint32_t* src0, const std::uint32_t* src1,
                          const ColumnTables& t, std::uint32_t wy, std::uint32_t* top,
                          bool keep_top, std::uint32_t* bottom, bool keep_bottom,
                          std::uint32_t* out) {
  level = column_level(level, t);
#ifdef TAMSEL_X86
  if (level == Level::avx2) {
    filter_two_and_blend_avx2(src0, src1, t, wy, top, keep_top, bottom, keep_bottom, out);
    return;
  }
#endif
  lerp_columns(level, src0, t, top);
  lerp_columns(level, src1, t, bottom);
  lerp_rows(level, top, bottom, wy, out, t.size());
}

void filter_three_and_blend_two(Level level, const std::uint32_t* src0,
                                const std::uint32_t* src1, const std::uint32_t* src2,
                                const ColumnTables& t, std::uint32_t wy0, std::uint32_t wy1,
                                std::uint32_t* scratch, std::uint32_t* last, bool keep_last,
                                std::uint32_t* out0, std::uint32_t* out1) {
  level = column_level(level, t);
#ifdef TAMSEL_X86
  if (level == Level::avx2) {
    filter_three_and_blend_two_avx2(src0, src1, src2, t, wy0, wy1, scratch, last, keep_last,
                                    out0, out1);
    return;
  }
#endif
  lerp_columns(level, src0, t, last);
  lerp_columns(level, src1, t, scratch);
  lerp_rows(level, last, scratch, wy0, out0, t.size());
  lerp_columns(level, src2, t, last);
  lerp_rows(level, scratch, last, wy1, out1, t.size());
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

bool gather_indices_fit(std::size_t source_width) {
  return source_width <= std::size_t{1} << 31;  // the last column is at most INT32_MAX
}

void store_fence() {
#ifdef TAMSEL_X86
  _mm_sfence();
#endif
}

void gather(Level level, const std::uint32_t* src, std::size_t source_width,
            const std::uint32_t* index, std::uint32_t* out, std::size_t n) {
  if (level == Level::avx2 && !gather_indices_fit(source_width)) level = Level::scalar;
  switch (level) {
#ifdef TAMSEL_X86
    case Level::avx2: gather_avx2(src, source_width, index, out, n); return;
#endif
    default: gather_scalar(src, index, out, n); return;
  }
}

}  // namespace tamsel::render::kernels

namespace tamsel::render::detail {

namespace {

// A column as a blend of source pixels p and p + 1 by a weight of 0..256, when it reads at
// most those two.
bool as_right_blend(std::uint32_t i0, std::uint32_t i1, std::uint32_t w, std::size_t width,
                    std::uint32_t& p, std::uint32_t& weight) {
  if (i1 == i0 + 1) {
    p = i0;
    weight = w;
    return true;
  }
  if (i1 != i0) return false;
  // One pixel alone: with its right neighbour at weight 0, or its left one at 256.
  if (i0 + std::size_t{1} < width) {
    p = i0;
    weight = 0;
    return true;
  }
  if (i0 == 0) return false;
  p = i0 - 1;
  weight = 256;
  return true;
}

}  // namespace

void ColumnTables::build(const std::uint32_t* col0, const std::uint32_t* col1,
                         const std::uint16_t* weight, std::size_t n, std::size_t source_width) {
  this->source_width = source_width;
  i0.assign(col0, col0 + n);
  i1.assign(col1, col1 + n);
  w4.resize(n * 4);
  w128.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    std::uint32_t w = weight[j];
    if (w >= 256) {
      // All of i1: the same as i1 with weight 0, which keeps every weight below 256.
      i0[j] = i1[j];
      i1[j] = std::min<std::uint32_t>(i1[j] + 1, static_cast<std::uint32_t>(source_width - 1));
      w = 0;
    }
    for (int k = 0; k < 4; ++k) w4[j * 4 + k] = static_cast<std::uint16_t>(w);
    w128[j] = (w * 128) * 0x00010001u;
  }

  const std::size_t blocks = n / 8;
  pair_blocks.assign(blocks, PairBlock{});
  kind.assign(blocks, kLoose);
  if (source_width < 4) return;
  for (std::size_t block = 0; block < blocks; ++block) {
    PairBlock& b = pair_blocks[block];
    std::uint32_t p[8], w[8];
    bool fits = true, even = true;
    for (std::size_t c = 0; c < 8 && fits; ++c) {
      const std::size_t j = block * 8 + c;
      fits = as_right_blend(i0[j], i1[j], w4[j * 4], source_width, p[c], w[c]);
      even = even && fits && w[c] % 2 == 0;
    }
    // Pair q (columns 2q, 2q + 1 of the block) goes to half q / 2 of vector q % 2.
    for (int q = 0; q < 4 && fits; ++q) {
      const std::uint32_t lo = std::min(p[2 * q], p[2 * q + 1]);
      const std::uint32_t hi = std::max(p[2 * q], p[2 * q + 1]);
      const auto base = static_cast<std::uint32_t>(std::min<std::size_t>(lo, source_width - 4));
      fits = hi + 1 <= base + 3;
      b.base[(q % 2) * 2 + q / 2] = base;
    }
    if (!fits) continue;
    kind[block] = even ? kEvenPairs : kPairs;
    for (int c = 0; c < 8; ++c) {
      const int q = c / 2, v = q % 2;
      const std::uint32_t rel = p[c] - b.base[v * 2 + q / 2];
      for (int ch = 0; ch < 4; ++ch) {
        // The two bytes of this column's channel in its vector.
        const int at = (q / 2) * 16 + (c % 2) * 8 + ch * 2;
        std::uint8_t* pick = &b.shuffle[v][at];
        std::uint8_t* weight_bytes = &b.weight[v][at];
        if (even) {
          // Left and right byte with halved weights; a weight of 0 or 256 takes one pixel
          // twice at 64 each, as a halved weight of 128 does not fit a signed byte.
          std::uint32_t left = rel, right = rel + 1, wl = (256 - w[c]) / 2, wr = w[c] / 2;
          if (w[c] == 0 || w[c] == 256) {
            left = right = w[c] == 0 ? rel : rel + 1;
            wl = wr = 64;
          }
          pick[0] = static_cast<std::uint8_t>(left * 4 + ch);
          pick[1] = static_cast<std::uint8_t>(right * 4 + ch);
          weight_bytes[0] = static_cast<std::uint8_t>(wl);
          weight_bytes[1] = static_cast<std::uint8_t>(wr);
        } else {
          // The left pixel's byte widened to 16 bits (0x80 picks a zero).
          pick[0] = static_cast<std::uint8_t>(rel * 4 + ch);
          pick[1] = 0x80;
          const std::uint32_t w128 = w[c] >= 256 ? 32767 : w[c] * 128;
          weight_bytes[0] = static_cast<std::uint8_t>(w128 & 0xFF);
          weight_bytes[1] = static_cast<std::uint8_t>(w128 >> 8);
        }
      }
    }
  }
}

}  // namespace tamsel::render::detail
