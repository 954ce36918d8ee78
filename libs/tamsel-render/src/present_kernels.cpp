#include "present_kernels.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define TAMSEL_X86 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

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
// The pieces of the block loops: inlined whole, so that a block's vectors stay in registers.
#define TAMSEL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

using PairBlock = ColumnTables::PairBlock;

// a + ((b - a) * w + 128) >> 8 in 16-bit lanes, for lanes a, b in 0..255, w in 0..255 and
// w128 = w * 128: the rounding multiply-high gives floor(((b - a) * w * 128 + 2^14) / 2^15),
// which is that exactly. A weight of 256 is w128 = 32767: for |b - a| <= 255 the multiply-high
// then gives b - a itself.
TAMSEL_AVX2_INLINE __m256i lerp16r_avx2(__m256i a, __m256i b, __m256i w128) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

// The multiply-high factor of a row weight in 0..256.
TAMSEL_AVX2_INLINE __m256i row_weight(std::uint32_t wy) {
  return _mm256_set1_epi16(static_cast<short>(wy >= 256 ? 32767 : wy * 128));
}

// Picks 8 pixels out of the 16 in lo, hi by relative index.
TAMSEL_AVX2_INLINE __m256i pick(__m256i lo, __m256i hi, __m256i rel, __m256i upper) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, rel),
                            _mm256_permutevar8x32_epi32(hi, rel), upper);
}

TAMSEL_AVX2_INLINE __m256i load8(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Eight output pixels: streamed whole (2), streamed in 16-byte halves (1) or stored (0).
template <int Stream>
TAMSEL_AVX2_INLINE void store8(std::uint32_t* p, __m256i v) {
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

// The horizontally filtered channels of one block of 8 output columns j..j+7, as 16-bit lanes
// of two vectors. Narrow blocks (one 16-byte load per pair) hold columns j, j + 1, j + 4, j + 5
// in x and j + 2, j + 3, j + 6, j + 7 in y, so that packing x with y gives the 8 pixels in
// order. Wide blocks (one 32-byte load per two pairs) hold j..j+3 in x and j+4..j+7 in y, and
// their packed pixels need their middle quarters swapped.
struct Filtered {
  __m256i x, y;
};

using Kind = ColumnTables::Kind;
using Run = ColumnTables::Run;

constexpr bool is_wide(Kind k) { return k == Kind::kWidePairs || k == Kind::kWideEvenPairs; }
constexpr bool is_even(Kind k) { return k == Kind::kEvenPairs || k == Kind::kWideEvenPairs; }

template <bool Wide>
TAMSEL_AVX2_INLINE __m256i pack(Filtered f) {
  const __m256i p = _mm256_packus_epi16(f.x, f.y);
  return Wide ? _mm256_permute4x64_epi64(p, 0xD8) : p;
}

// 8 packed pixels from memory in the vector order of Filtered.
template <bool Wide>
TAMSEL_AVX2_INLINE Filtered unpack(const std::uint32_t* p) {
  if (Wide) {
    return {_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)))};
  }
  const __m256i v = load8(p);
  const __m256i zero = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero)};
}

// The top row blended over the bottom one by a row weight, alpha 0xFF.
template <bool Wide>
TAMSEL_AVX2_INLINE __m256i blend(Filtered top, Filtered bottom, __m256i w) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  return _mm256_or_si256(
      pack<Wide>({lerp16r_avx2(top.x, bottom.x, w), lerp16r_avx2(top.y, bottom.y, w)}), opaque);
}

// One block's picks and weights, held in registers for every row filtered with them.
struct Picks {
  __m256i shuffle[2], weight[2], right[2];
};

template <Kind K>
TAMSEL_AVX2_INLINE Picks picks(const PairBlock& b) {
  Picks p;
  for (int v = 0; v < 2; ++v) {
    p.shuffle[v] = load8(b.shuffle[v]);
    p.weight[v] = load8(b.weight[v]);
    // The 16-bit form widens the left pixel of each column; the same picks four bytes on
    // widen the pixel right of it.
    if (!is_even(K)) p.right[v] = _mm256_add_epi8(p.shuffle[v], _mm256_set1_epi8(4));
  }
  return p;
}

// The source pixels of vector v of a block: two 16-byte loads (narrow) or one 32-byte load.
template <Kind K>
TAMSEL_AVX2_INLINE __m256i block_loads(const std::uint32_t* src, const std::uint32_t* base,
                                       int v) {
  if (is_wide(K)) return load8(src + base[v * 2]);
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + base[v * 2 + 1]),
                             reinterpret_cast<const __m128i*>(src + base[v * 2]));
}

// One row of a block. Even kinds: the picks lay each column's two source bytes of a channel
// side by side and the byte multiply-add applies the halved weights, s = a * (128 - w/2) +
// b * w/2 <= 32640; (s + 64) >> 7 is the full formula's rounding exactly (an add and a shift,
// as the multiplier is the busier unit). Other kinds blend the two widened pixels in 16 bits.
template <Kind K>
TAMSEL_AVX2_INLINE Filtered filter(const std::uint32_t* src, const Picks& p,
                                   const std::uint32_t* base) {
  __m256i v[2];
  for (int k = 0; k < 2; ++k) {
    const __m256i loads = block_loads<K>(src, base, k);
    if (is_even(K)) {
      v[k] = _mm256_srli_epi16(
          _mm256_add_epi16(
              _mm256_maddubs_epi16(_mm256_shuffle_epi8(loads, p.shuffle[k]), p.weight[k]),
              _mm256_set1_epi16(64)),
          7);
    } else {
      v[k] = lerp16r_avx2(_mm256_shuffle_epi8(loads, p.shuffle[k]),
                          _mm256_shuffle_epi8(loads, p.right[k]), p.weight[k]);
    }
  }
  return {v[0], v[1]};
}

// kLoose: the columns gathered one by one, in the narrow order (the dispatch keeps rows too
// wide for the signed gather indices away from here).
TAMSEL_AVX2_INLINE Filtered filter_loose(const std::uint32_t* src, const ColumnTables& t,
                                         std::size_t j) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  const int* gather_base = reinterpret_cast<const int*>(src);
  const __m256i p0 = _mm256_i32gather_epi32(gather_base, load8(t.i0.data() + j), 4);
  const __m256i p1 = _mm256_i32gather_epi32(gather_base, load8(t.i1.data() + j), 4);
  const __m256i w = load8(t.w128.data() + j);
  const __m256i br = lerp16r_avx2(_mm256_and_si256(p0, even), _mm256_and_si256(p1, even), w);
  const __m256i ga = lerp16r_avx2(_mm256_srli_epi16(p0, 8), _mm256_srli_epi16(p1, 8), w);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i packed = _mm256_or_si256(br, _mm256_slli_epi16(ga, 8));
  return {_mm256_unpacklo_epi8(packed, zero), _mm256_unpackhi_epi8(packed, zero)};
}

// Asks for the source pixels a few blocks on, past the caches: each is read once, and the
// hardware's own prefetch loses the rows at every page boundary. (Past a row's end this only
// names an address; a prefetch never faults.)
TAMSEL_AVX2_INLINE void prefetch_ahead(const std::uint32_t* at) {
  constexpr std::uintptr_t kAhead = 128 * sizeof(std::uint32_t);
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(at) + kAhead),
               _MM_HINT_NTA);
}

// The blocks of one run: each block's R source rows filtered with its picks, handed to the
// body with the output column. A uniform run keeps the first block's picks in registers and
// moves the loads on by the run's step.
// The body and the run come by value: the vector stores may alias anything in memory, and
// would otherwise make every block read them again.
template <Kind K, bool Uniform, class Body>
TAMSEL_AVX2_INLINE void run_blocks(const ColumnTables& t, const Run run, const Body body) {
  constexpr int R = Body::kRows;
  const std::size_t end = std::size_t{run.first} + run.count;
  const std::uint32_t step = run.step;
  if constexpr (K == Kind::kLoose) {
    for (std::size_t k = run.first; k < end; ++k) {
      Filtered f[R];
      for (int r = 0; r < R; ++r) f[r] = filter_loose(body.rows[r], t, k * 8);
      body.template emit<false>(k * 8, f);
    }
  } else {
    const PairBlock* blocks = t.pair_blocks.data();
    Picks p = picks<K>(blocks[run.first]);
    std::uint32_t base[4];
    std::copy_n(blocks[run.first].base, 4, base);
    for (std::size_t k = run.first; k < end; ++k) {
      if (!Uniform) {
        p = picks<K>(blocks[k]);
        std::copy_n(blocks[k].base, 4, base);
      }
      Filtered f[R];
      for (int r = 0; r < R; ++r) prefetch_ahead(body.rows[r] + base[0]);
      for (int r = 0; r < R; ++r) f[r] = filter<K>(body.rows[r], p, base);
      body.template emit<is_wide(K)>(k * 8, f);
      if (Uniform) {
        for (std::uint32_t& b : base) b += step;
      }
    }
  }
}

template <Kind K, class Body>
TAMSEL_AVX2_INLINE void run_kind(const ColumnTables& t, const Run& run, const Body& body) {
  if (run.uniform) {
    run_blocks<K, true>(t, run, body);
  } else {
    run_blocks<K, false>(t, run, body);
  }
}

// Every whole block of the row, run by run.
template <class Body>
TAMSEL_AVX2 void for_each_block(const ColumnTables& t, const Body& body) {
  for (const Run& run : t.runs) {
    switch (run.kind) {
      case Kind::kPairs: run_kind<Kind::kPairs>(t, run, body); break;
      case Kind::kEvenPairs: run_kind<Kind::kEvenPairs>(t, run, body); break;
      case Kind::kWidePairs: run_kind<Kind::kWidePairs>(t, run, body); break;
      case Kind::kWideEvenPairs: run_kind<Kind::kWideEvenPairs>(t, run, body); break;
      default: run_blocks<Kind::kLoose, false>(t, run, body); break;
    }
  }
}

// The filtered row alone.
struct ColumnsBody {
  static constexpr int kRows = 1;
  const std::uint32_t* rows[1];
  std::uint32_t* out;

  template <bool Wide>
  TAMSEL_AVX2_INLINE void emit(std::size_t j, const Filtered (&f)[1]) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), pack<Wide>(f[0]));
  }
};

TAMSEL_AVX2 void lerp_columns_avx2(const std::uint32_t* src, const ColumnTables& t,
                                   std::uint32_t* out) {
  for_each_block(t, ColumnsBody{{src}, out});
  lerp_columns_sse2(src, t, t.size() / 8 * 8, out);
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

// A source row filtered into `filtered` (when kept) and blended, as the bottom row, under
// `top` into out, in one pass: the filtering work hides the stores to the window buffer.
// Whole: out is the filtered row itself. Stream as store8.
template <int Stream>
struct OneRowBody {
  static constexpr int kRows = 1;
  const std::uint32_t* rows[1];
  const std::uint32_t* top;
  __m256i w;
  std::uint32_t* filtered;
  bool keep, whole;
  std::uint32_t* out;

  template <bool Wide>
  TAMSEL_AVX2_INLINE void emit(std::size_t j, const Filtered (&f)[1]) const {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    if (keep) _mm256_storeu_si256(reinterpret_cast<__m256i*>(filtered + j), pack<Wide>(f[0]));
    if (whole) {
      store8<Stream>(out + j, _mm256_or_si256(pack<Wide>(f[0]), opaque));
    } else {
      store8<Stream>(out + j, blend<Wide>(unpack<Wide>(top + j), f[0], w));
    }
  }
};

TAMSEL_AVX2 void filter_and_blend_avx2(const std::uint32_t* src, const ColumnTables& t,
                                       const std::uint32_t* top, std::uint32_t wy,
                                       std::uint32_t* filtered, bool keep, std::uint32_t* out) {
  const std::size_t n = t.size();
  const __m256i w = row_weight(wy);
  const bool whole = top == nullptr || wy >= 256;  // the output is the filtered row itself
  switch (stream_mode(out, n)) {
    case 2: for_each_block(t, OneRowBody<2>{{src}, top, w, filtered, keep, whole, out}); break;
    case 1: for_each_block(t, OneRowBody<1>{{src}, top, w, filtered, keep, whole, out}); break;
    default: for_each_block(t, OneRowBody<0>{{src}, top, w, filtered, keep, whole, out}); break;
  }
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    // The last columns always land in filtered: the blend below reads them from there.
    lerp_columns_sse2(src, t, j, filtered);
    lerp_rows_sse2(whole ? filtered + j : top + j, filtered + j, whole ? 0 : wy, out + j, n - j);
  }
}

// Two source rows filtered and blended into out in one pass; either filtered row is stored
// only when it is kept for a later output row.
template <int Stream>
struct TwoRowsBody {
  static constexpr int kRows = 2;
  const std::uint32_t* rows[2];
  __m256i w;
  std::uint32_t *top, *bottom;
  bool keep_top, keep_bottom;
  std::uint32_t* out;

  template <bool Wide>
  TAMSEL_AVX2_INLINE void emit(std::size_t j, const Filtered (&f)[2]) const {
    if (keep_top) _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + j), pack<Wide>(f[0]));
    if (keep_bottom) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + j), pack<Wide>(f[1]));
    }
    store8<Stream>(out + j, blend<Wide>(f[0], f[1], w));
  }
};

TAMSEL_AVX2 void filter_two_and_blend_avx2(const std::uint32_t* src0, const std::uint32_t* src1,
                                           const ColumnTables& t, std::uint32_t wy,
                                           std::uint32_t* top, bool keep_top,
                                           std::uint32_t* bottom, bool keep_bottom,
                                           std::uint32_t* out) {
  const std::size_t n = t.size();
  const __m256i w = row_weight(wy);
  switch (stream_mode(out, n)) {
    case 2:
      for_each_block(t, TwoRowsBody<2>{{src0, src1}, w, top, bottom, keep_top, keep_bottom, out});
      break;
    case 1:
      for_each_block(t, TwoRowsBody<1>{{src0, src1}, w, top, bottom, keep_top, keep_bottom, out});
      break;
    default:
      for_each_block(t, TwoRowsBody<0>{{src0, src1}, w, top, bottom, keep_top, keep_bottom, out});
      break;
  }
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    lerp_columns_sse2(src0, t, j, top);
    lerp_columns_sse2(src1, t, j, bottom);
    lerp_rows_sse2(top + j, bottom + j, wy, out + j, n - j);
  }
}

// Three source rows into two output rows in one pass: the middle row is the bottom of the
// first output row and the top of the second. A downscale by 1.5 reads every source row this
// way, three streams from memory at once.
template <int Stream>
struct ThreeRowsBody {
  static constexpr int kRows = 3;
  const std::uint32_t* rows[3];
  __m256i w0, w1;
  std::uint32_t* last;
  bool keep_last;
  std::uint32_t *out0, *out1;

  template <bool Wide>
  TAMSEL_AVX2_INLINE void emit(std::size_t j, const Filtered (&f)[3]) const {
    if (keep_last) _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + j), pack<Wide>(f[2]));
    store8<Stream>(out0 + j, blend<Wide>(f[0], f[1], w0));
    store8<Stream>(out1 + j, blend<Wide>(f[1], f[2], w1));
  }
};

TAMSEL_AVX2 void filter_three_and_blend_two_avx2(
    const std::uint32_t* src0, const std::uint32_t* src1, const std::uint32_t* src2,
    const ColumnTables& t, std::uint32_t wy0, std::uint32_t wy1, std::uint32_t* scratch,
    std::uint32_t* last, bool keep_last, std::uint32_t* out0, std::uint32_t* out1) {
  const std::size_t n = t.size();
  const __m256i w0 = row_weight(wy0), w1 = row_weight(wy1);
  switch (std::min(stream_mode(out0, n), stream_mode(out1, n))) {
    case 2:
      for_each_block(t, ThreeRowsBody<2>{{src0, src1, src2}, w0, w1, last, keep_last, out0, out1});
      break;
    case 1:
      for_each_block(t, ThreeRowsBody<1>{{src0, src1, src2}, w0, w1, last, keep_last, out0, out1});
      break;
    default:
      for_each_block(t, ThreeRowsBody<0>{{src0, src1, src2}, w0, w1, last, keep_last, out0, out1});
      break;
  }
  const std::size_t j = n / 8 * 8;
  if (j < n) {
    lerp_columns_sse2(src0, t, j, last);
    lerp_columns_sse2(src1, t, j, scratch);
    lerp_rows_sse2(last + j, scratch + j, wy0, out0 + j, n - j);
    lerp_columns_sse2(src2, t, j, last);
    lerp_rows_sse2(scratch + j, last + j, wy1, out1 + j, n - j);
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

// A column as a blend of source pixels p and p + 1 by a weight of 0..255 (the tables carry
// no weight of 256), when it reads at most those two.
bool as_right_blend(std::uint32_t i0, std::uint32_t i1, std::uint32_t w, std::uint32_t& p,
                    std::uint32_t& weight) {
  if (i1 != i0 + 1 && i1 != i0) return false;
  p = i0;
  weight = i1 == i0 ? 0 : w;  // one pixel alone: its right neighbour at weight 0
  return true;
}

// Lays out the picks of one block whose columns blend p[c], p[c] + 1 by w[c]; false when a
// pair's window does not fit the row. A pixel at weight 0 need not be in the window: its
// pick may land on any byte of the lane, or on a zero.
bool lay_out_block(const std::uint32_t (&p)[8], const std::uint32_t (&w)[8], std::size_t width,
                   ColumnTables::PairBlock& b, ColumnTables::Kind& kind) {
  using Kind = ColumnTables::Kind;
  // Pair q needs source pixels lo[q]..hi[q].
  std::int64_t lo[4], hi[4];
  for (int q = 0; q < 4; ++q) {
    lo[q] = std::min(p[2 * q], p[2 * q + 1]);
    hi[q] = std::max(p[2 * q] + (w[2 * q] != 0), p[2 * q + 1] + (w[2 * q + 1] != 0));
  }
  // Wide: the pairs 2v and 2v + 1 in the 4 pixels from some start s and the 4 after them:
  // hi[2v] - 3 <= s <= lo[2v] and hi[2v + 1] - 7 <= s <= lo[2v + 1] - 4, within the row.
  const auto last_start = static_cast<std::int64_t>(width) - 8;
  bool wide = width >= 8;
  std::int64_t start[2] = {0, 0};
  for (int v = 0; v < 2 && wide; ++v) {
    const int a = 2 * v, c = 2 * v + 1;
    const std::int64_t from = std::max<std::int64_t>({hi[a] - 3, hi[c] - 7, 0});
    start[v] = std::min<std::int64_t>({lo[a], lo[c] - 4, last_start});
    wide = from <= start[v];
  }
  // Narrow: each pair in the 4 pixels from its own start.
  std::int64_t lane_base[4];  // per pair
  for (int q = 0; q < 4; ++q) {
    if (wide) {
      lane_base[q] = start[q / 2] + 4 * (q % 2);
      continue;
    }
    lane_base[q] = std::min<std::int64_t>(lo[q], static_cast<std::int64_t>(width) - 4);
    if (hi[q] > lane_base[q] + 3) return false;
  }
  bool even = true;
  for (std::uint32_t x : w) even = even && x % 2 == 0;
  kind = wide ? (even ? Kind::kWideEvenPairs : Kind::kWidePairs)
              : (even ? Kind::kEvenPairs : Kind::kPairs);
  for (int q = 0; q < 4; ++q) {
    // Pair q goes to vector v, half h.
    const int v = wide ? q / 2 : q % 2, h = wide ? q % 2 : q / 2;
    b.base[v * 2 + h] = static_cast<std::uint32_t>(lane_base[q]);
    for (int c = 2 * q; c < 2 * q + 2; ++c) {
      const auto rel = static_cast<int>(p[c] - lane_base[q]);
      for (int ch = 0; ch < 4; ++ch) {
        // The two bytes of this column's channel in its vector.
        const int at = h * 16 + (c % 2) * 8 + ch * 2;
        std::uint8_t* pick = &b.shuffle[v][at];
        std::uint8_t* weight_bytes = &b.weight[v][at];
        if (even) {
          // Left and right byte with halved weights; a weight of 0 takes the left pixel twice
          // at 64 each, as a halved weight of 128 does not fit a signed byte.
          const int right = w[c] == 0 ? rel : rel + 1;
          pick[0] = static_cast<std::uint8_t>(rel * 4 + ch);
          pick[1] = static_cast<std::uint8_t>(right * 4 + ch);
          weight_bytes[0] = static_cast<std::uint8_t>(w[c] == 0 ? 64 : (256 - w[c]) / 2);
          weight_bytes[1] = static_cast<std::uint8_t>(w[c] == 0 ? 64 : w[c] / 2);
        } else {
          // The left pixel's byte widened to 16 bits (0x80 picks a zero); the loop picks the
          // right pixel four bytes on.
          pick[0] = static_cast<std::uint8_t>(rel * 4 + ch);
          pick[1] = 0x80;
          const std::uint32_t w128 = w[c] * 128;
          weight_bytes[0] = static_cast<std::uint8_t>(w128 & 0xFF);
          weight_bytes[1] = static_cast<std::uint8_t>(w128 >> 8);
        }
      }
    }
  }
  return true;
}

// Whether block b repeats block a's picks and weights with every load `step` further on.
bool repeats(const ColumnTables::PairBlock& a, const ColumnTables::PairBlock& b,
             std::uint32_t step) {
  for (int i = 0; i < 4; ++i) {
    if (b.base[i] != a.base[i] + step) return false;
  }
  return std::memcmp(a.shuffle, b.shuffle, sizeof a.shuffle) == 0 &&
         std::memcmp(a.weight, b.weight, sizeof a.weight) == 0;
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
  std::vector<Kind> kinds(blocks, Kind::kLoose);
  for (std::size_t block = 0; block < blocks && source_width >= 4; ++block) {
    std::uint32_t p[8], w[8];
    bool fits = true;
    for (std::size_t c = 0; c < 8 && fits; ++c) {
      const std::size_t j = block * 8 + c;
      fits = as_right_blend(i0[j], i1[j], w4[j * 4], p[c], w[c]);
    }
    if (fits) lay_out_block(p, w, source_width, pair_blocks[block], kinds[block]);
  }
  // Runs: a block that repeats the one before with the same step joins its uniform run;
  // otherwise blocks of one kind share a run.
  runs.clear();
  for (std::size_t k = 0; k < blocks;) {
    Run run;
    run.first = static_cast<std::uint32_t>(k);
    run.kind = kinds[k];
    std::size_t end = k + 1;
    if (run.kind != Kind::kLoose && end < blocks && kinds[end] == run.kind) {
      run.step = pair_blocks[end].base[0] - pair_blocks[k].base[0];
      while (end < blocks && kinds[end] == run.kind &&
             repeats(pair_blocks[end - 1], pair_blocks[end], run.step)) {
        ++end;
      }
      run.uniform = end - k >= 2;
    }
    if (!run.uniform) {
      run.step = 0;
      // Up to the next block that starts a uniform stretch of two.
      while (end < blocks && kinds[end] == run.kind &&
             !(run.kind != Kind::kLoose && end + 1 < blocks && kinds[end + 1] == run.kind &&
               repeats(pair_blocks[end], pair_blocks[end + 1],
                       pair_blocks[end + 1].base[0] - pair_blocks[end].base[0]))) {
        ++end;
      }
    }
    run.count = static_cast<std::uint32_t>(end - k);
    runs.push_back(run);
    k = end;
  }
}

}  // namespace tamsel::render::detail
