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

// a + ((b - a) * w + 128) >> 8 in 16-bit lanes, for lanes a, b in 0..255, w in 0..255 and
// w128 = w * 128: the rounding multiply-high gives floor(((b - a) * w * 128 + 2^14) / 2^15),
// which is that exactly. (A weight of 256 takes b whole and is handled before.)
TAMSEL_AVX2 inline __m256i lerp16r_avx2(__m256i a, __m256i b, __m256i w128) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

// Picks 8 pixels out of the 16 in lo, hi by relative index.
TAMSEL_AVX2 inline __m256i pick(__m256i lo, __m256i hi, __m256i rel, __m256i upper) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, rel),
                            _mm256_permutevar8x32_epi32(hi, rel), upper);
}

TAMSEL_AVX2 inline __m256i load8(const std::uint32_t* p) {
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

// Raw views of the column tables, taken once per row so the loops keep them in registers
// (the stores to the output could otherwise alias the vectors' own pointers).
struct Columns {
  const std::uint32_t* base;
  const std::uint32_t* rel;
  const std::uint32_t* w128;
  const std::uint32_t* i0;
  const std::uint32_t* i1;

  explicit Columns(const ColumnTables& t)
      : base(t.block_base.data()), rel(t.rel.data()), w128(t.w128.data()), i0(t.i0.data()),
        i1(t.i1.data()) {}
};

// The horizontally filtered pixels of output columns j..j+7 (block j / 8), as 16-bit lanes:
// blue and red from the even bytes, green and alpha from the odd ones. `windowed` says the
// block reads from its two 9-pixel windows, else it gathers.
TAMSEL_AVX2 inline void filter_block(const std::uint32_t* src, const Columns& c, std::size_t j,
                                     bool windowed, __m256i& br, __m256i& ga) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  __m256i p0, p1;
  if (windowed) {
    // Columns 0..3 pick from the 8 pixels at base_a, columns 4..7 from those at base_b;
    // p1 is the pixel right of p0: the same picks from the windows moved by one.
    const std::uint32_t* a = src + c.base[j / 4];
    const std::uint32_t* b = src + c.base[j / 4 + 1];
    const __m256i rel = load8(c.rel + j);
    p0 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(load8(a), rel),
                            _mm256_permutevar8x32_epi32(load8(b), rel), 0xF0);
    p1 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(load8(a + 1), rel),
                            _mm256_permutevar8x32_epi32(load8(b + 1), rel), 0xF0);
  } else {
    const int* gather_base = reinterpret_cast<const int*>(src);
    p0 = _mm256_i32gather_epi32(gather_base, load8(c.i0 + j), 4);
    p1 = _mm256_i32gather_epi32(gather_base, load8(c.i1 + j), 4);
  }
  const __m256i w = load8(c.w128 + j);
  br = lerp16r_avx2(_mm256_and_si256(p0, even), _mm256_and_si256(p1, even), w);
  ga = lerp16r_avx2(_mm256_srli_epi16(p0, 8), _mm256_srli_epi16(p1, 8), w);
}

// Whether block j / 8 can use its windows: always within the leading run that the tables
// counted, else as marked.
inline bool windowed(const Columns& c, std::size_t j) { return c.base[j / 4] != kNoWindow; }

// Blocks [j, end) of a row: all windowed in the leading run, else checked one by one.
template <bool AllWindowed>
TAMSEL_AVX2 inline void lerp_columns_run(const std::uint32_t* src, const ColumnTables& t,
                                         std::size_t j, std::size_t end, std::uint32_t* out) {
  const Columns c(t);
#pragma GCC unroll 2
  for (; j < end; j += 8) {
    __m256i br, ga;
    filter_block(src, c, j, AllWindowed || windowed(c, j), br, ga);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                        _mm256_or_si256(br, _mm256_slli_epi16(ga, 8)));
  }
}

TAMSEL_AVX2 void lerp_columns_avx2(const std::uint32_t* src, const ColumnTables& t,
                                   std::uint32_t* out) {
  const std::size_t n = t.size();
  const std::size_t lead = t.window_blocks * 8, blocks = n / 8 * 8;
  lerp_columns_run<true>(src, t, 0, lead, out);
  lerp_columns_run<false>(src, t, lead, blocks, out);
  lerp_columns_sse2(src, t, blocks, out);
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
// out, in one pass: the filtering work hides the stores to the window buffer. The loop is
// instantiated per case so that it carries no tests of its own.
// Stream: 0 plain stores, 1 streaming 16-byte halves (the output 16-byte aligned), 2 streaming
// 32-byte stores (32-byte aligned).
template <bool AllWindowed, bool Keep, bool Whole, int Stream>
TAMSEL_AVX2 inline void filter_and_blend_run(const std::uint32_t* src, const ColumnTables& t,
                                             const std::uint32_t* top, __m256i w,
                                             std::uint32_t* filtered, std::uint32_t* out,
                                             std::size_t j, std::size_t end) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  const Columns c(t);
#pragma GCC unroll 2
  for (; j < end; j += 8) {
    __m256i br, ga;
    filter_block(src, c, j, AllWindowed || windowed(c, j), br, ga);
    if (Keep) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(filtered + j),
                          _mm256_or_si256(br, _mm256_slli_epi16(ga, 8)));
    }
    if (!Whole) {
      const __m256i up = load8(top + j);
      br = lerp16r_avx2(_mm256_and_si256(up, even), br, w);
      ga = lerp16r_avx2(_mm256_srli_epi16(up, 8), ga, w);
    }
    const __m256i v = _mm256_or_si256(_mm256_or_si256(br, _mm256_slli_epi16(ga, 8)), opaque);
    store8<Stream>(out + j, v);
  }
}

template <bool Keep, bool Whole, int Stream>
TAMSEL_AVX2 void filter_and_blend_rows(const std::uint32_t* src, const ColumnTables& t,
                                       const std::uint32_t* top, __m256i w,
                                       std::uint32_t* filtered, std::uint32_t* out) {
  const std::size_t lead = t.window_blocks * 8, blocks = t.size() / 8 * 8;
  filter_and_blend_run<true, Keep, Whole, Stream>(src, t, top, w, filtered, out, 0, lead);
  filter_and_blend_run<false, Keep, Whole, Stream>(src, t, top, w, filtered, out, lead, blocks);
}

TAMSEL_AVX2 void filter_and_blend_avx2(const std::uint32_t* src, const ColumnTables& t,
                                       const std::uint32_t* top, std::uint32_t wy,
                                       std::uint32_t* filtered, bool keep, std::uint32_t* out) {
  const std::size_t n = t.size();
  const __m256i w = _mm256_set1_epi16(static_cast<short>(wy * 128));
  const bool whole = top == nullptr || wy >= 256;  // the output is the filtered row itself
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(out);
  const int stream = n < 64 ? 0 : address % 32 == 0 ? 2 : address % 16 == 0 ? 1 : 0;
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
  runs[(keep ? 6 : 0) + (whole ? 3 : 0) + stream](src, t, top, w, filtered, out);
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    // The last columns always land in filtered: the blend below reads them from there.
    lerp_columns_sse2(src, t, j, filtered);
    lerp_rows_sse2(whole ? filtered + j : top + j, filtered + j, whole ? 0 : wy, out + j, n - j);
  }
}

// Filters two source rows and blends them into out in one pass; either filtered row is
// stored only when it is kept for a later output row.
template <bool AllWindowed, bool KeepTop, bool KeepBottom, int Stream>
TAMSEL_AVX2 inline void filter_two_run(const std::uint32_t* src0, const std::uint32_t* src1,
                                       const ColumnTables& t, __m256i w, std::uint32_t* top,
                                       std::uint32_t* bottom, std::uint32_t* out, std::size_t j,
                                       std::size_t end) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  const Columns c(t);
#pragma GCC unroll 2
  for (; j < end; j += 8) {
    __m256i br0, ga0, br1, ga1;
    const bool windows = AllWindowed || windowed(c, j);
    filter_block(src0, c, j, windows, br0, ga0);
    filter_block(src1, c, j, windows, br1, ga1);
    if (KeepTop) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + j),
                          _mm256_or_si256(br0, _mm256_slli_epi16(ga0, 8)));
    }
    if (KeepBottom) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + j),
                          _mm256_or_si256(br1, _mm256_slli_epi16(ga1, 8)));
    }
    const __m256i br = lerp16r_avx2(br0, br1, w);
    const __m256i ga = lerp16r_avx2(ga0, ga1, w);
    const __m256i v = _mm256_or_si256(_mm256_or_si256(br, _mm256_slli_epi16(ga, 8)), opaque);
    store8<Stream>(out + j, v);
  }
}

template <bool KeepTop, bool KeepBottom, int Stream>
TAMSEL_AVX2 void filter_two_rows(const std::uint32_t* src0, const std::uint32_t* src1,
                                 const ColumnTables& t, __m256i w, std::uint32_t* top,
                                 std::uint32_t* bottom, std::uint32_t* out) {
  const std::size_t lead = t.window_blocks * 8, blocks = t.size() / 8 * 8;
  filter_two_run<true, KeepTop, KeepBottom, Stream>(src0, src1, t, w, top, bottom, out, 0, lead);
  filter_two_run<false, KeepTop, KeepBottom, Stream>(src0, src1, t, w, top, bottom, out, lead, blocks);
}

TAMSEL_AVX2 void filter_two_and_blend_avx2(const std::uint32_t* src0, const std::uint32_t* src1,
                                           const ColumnTables& t, std::uint32_t wy,
                                           std::uint32_t* top, bool keep_top,
                                           std::uint32_t* bottom, bool keep_bottom,
                                           std::uint32_t* out) {
  const std::size_t n = t.size();
  const __m256i w = _mm256_set1_epi16(static_cast<short>(wy * 128));
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(out);
  const int stream = n < 64 ? 0 : address % 32 == 0 ? 2 : address % 16 == 0 ? 1 : 0;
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
  runs[(keep_top ? 6 : 0) + (keep_bottom ? 3 : 0) + stream](src0, src1, t, w, top, bottom, out);
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    lerp_columns_sse2(src0, t, j, top);
    lerp_columns_sse2(src1, t, j, bottom);
    lerp_rows_sse2(top + j, bottom + j, wy, out + j, n - j);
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

}  // namespace

namespace {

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
  if (level == Level::avx2 && wy < 256) {
    filter_two_and_blend_avx2(src0, src1, t, wy, top, keep_top, bottom, keep_bottom, out);
    return;
  }
#endif
  lerp_columns(level, src0, t, top);
  lerp_columns(level, src1, t, bottom);
  lerp_rows(level, top, bottom, wy, out, t.size());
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

void ColumnTables::build(const std::uint32_t* col0, const std::uint32_t* col1,
                         const std::uint16_t* weight, std::size_t n, std::size_t source_width) {
  this->source_width = source_width;
  i0.assign(col0, col0 + n);
  i1.assign(col1, col1 + n);
  w4.resize(n * 4);
  w128.resize(n);
  rel.assign(n, 0);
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
  block_base.assign(n / 8 * 2, kNoWindow);
  window_blocks = 0;
  if (source_width < 9) return;
  for (std::size_t block = 0; block < n / 8; ++block) {
    std::size_t bases[2];
    bool fits = true;
    for (int g = 0; g < 2; ++g) {
      const std::size_t first = block * 8 + g * 4;
      std::uint32_t lowest = i0[first];
      for (std::size_t k = first; k < first + 4; ++k) lowest = std::min(lowest, i0[k]);
      bases[g] = std::min<std::size_t>(lowest, source_width - 9);
      for (std::size_t k = first; k < first + 4; ++k) {
        fits = fits && i0[k] - bases[g] <= 7 && i1[k] == i0[k] + 1;
      }
    }
    if (!fits) continue;
    if (window_blocks == block) ++window_blocks;
    for (int g = 0; g < 2; ++g) {
      block_base[block * 2 + g] = static_cast<std::uint32_t>(bases[g]);
      for (std::size_t k = block * 8 + g * 4; k < block * 8 + g * 4 + 4; ++k) {
        rel[k] = static_cast<std::uint32_t>(i0[k] - bases[g]);
      }
    }
  }
}

}  // namespace tamsel::render::detail
