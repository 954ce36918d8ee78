/*
 * Blends a solid colour, straight RGBA picture pixels, or RGBA pixels whose alpha is scaled by a
 * weight into rows of 32-bit frame pixels. Each public entry takes a Level and picks scalar, SSE2
 * or AVX2 code. Every wide loop handles whole blocks and hands the leftover pixels to the next
 * narrower version, ending in the scalar loops built on blend_pixel. The SIMD paths work in 16-bit
 * lanes, where s*a + d*(255 - a) peaks at 255*255 = 65025 and so never wraps. Scaled blends need
 * make_alpha_scale first: its table and optional 16-bit factor let the vector code reproduce the
 * table's alphas exactly.
 */
#include "pixels/pixel_kernels.hpp"

#include <algorithm>
#include <cstring>

#include "common/saturate.hpp"
#include "pixels/frame_buffer.hpp"
#include "pixels/simd.hpp"

namespace ossivane::pixels::kernels {

namespace {

// Reference loop for solid blends, and the handler for the last few pixels of every SIMD solid
// blend.
void blend_solid_scalar(std::uint32_t* dst, std::size_t n, std::uint32_t r, std::uint32_t g,
                        std::uint32_t b, std::uint32_t a) {
  for (std::size_t i = 0; i < n; ++i) dst[i] = blend_pixel(dst[i], r, g, b, a);
}

// Reads source bytes in R, G, B, A order; the RGBA SIMD loops finish their tails here.
void blend_rgba_scalar(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    dst[i] = blend_pixel(dst[i], p[0], p[1], p[2], p[3]);
  }
}

// Looks the scaled alpha up in the table rather than using the factor, so it is right even when
// make_alpha_scale found no factor.
void blend_rgba_scaled_scalar(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n,
                              const AlphaScale& scale) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    dst[i] = blend_pixel(dst[i], p[0], p[1], p[2], scale.table[p[3]]);
  }
}

#ifdef OSSIVANE_X86

using simd::div255_avx2;
using simd::div255_sse2;
using simd::rgba_to_frame_order_sse2;

void blend_solid_sse2(std::uint32_t* dst, std::size_t n, std::uint32_t r, std::uint32_t g,
                      std::uint32_t b, std::uint32_t a) {
  // Lanes hold B, G, R, A of one pixel; the colour term C*a is the same for every pixel.
  const __m128i ca = _mm_setr_epi16(static_cast<short>(b * a), static_cast<short>(g * a),
                                    static_cast<short>(r * a), 0, static_cast<short>(b * a),
                                    static_cast<short>(g * a), static_cast<short>(r * a), 0);
  // 255 - a in every lane. old*(255 - a) + C*a is at most 255*(255 - a) + 255*a = 65025, so the
  // unsigned 16-bit sum never wraps. The short casts keep the bit pattern of products up to 65025.
  const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - a));
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  // Four pixels per pass: the low unpack widens pixels 0 and 1, the high unpack widens pixels 2
  // and 3.
  for (; i + 4 <= n; i += 4) {
    __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = _mm_unpacklo_epi8(px, zero);
    __m128i hi = _mm_unpackhi_epi8(px, zero);
    lo = div255_sse2(_mm_add_epi16(_mm_mullo_epi16(lo, ia), ca));
    hi = div255_sse2(_mm_add_epi16(_mm_mullo_epi16(hi, ia), ca));
    // The alpha lane has no colour term, and whatever it computed is replaced by 255 through the
    // OR.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  // At most three pixels remain.
  blend_solid_scalar(dst + i, n - i, r, g, b, a);
}

// Blends 4 RGBA pixels into 4 frame pixels.
inline __m128i blend_rgba4_sse2(__m128i old, __m128i src) {
  // The SSE2 loop calls this for every block; it has no shortcut for wholly opaque or wholly clear
  // blocks.
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  __m128i s_lo = _mm_unpacklo_epi8(src, zero);  // R G B A of pixels 0, 1
  __m128i s_hi = _mm_unpackhi_epi8(src, zero);
  // Alpha into every lane of its pixel, and the colour lanes in the frame's order.
  __m128i a_lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF);
  __m128i a_hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF);
  s_lo = rgba_to_frame_order_sse2(s_lo);
  s_hi = rgba_to_frame_order_sse2(s_hi);
  __m128i o_lo = _mm_unpacklo_epi8(old, zero);
  __m128i o_hi = _mm_unpackhi_epi8(old, zero);
  // Per lane s*a + old*(255 - a), which is at most 65025.
  __m128i t_lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo),
                               _mm_mullo_epi16(o_lo, _mm_sub_epi16(c255, a_lo)));
  __m128i t_hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi),
                               _mm_mullo_epi16(o_hi, _mm_sub_epi16(c255, a_hi)));
  __m128i out = _mm_packus_epi16(div255_sse2(t_lo), div255_sse2(t_hi));
  // Whatever the alpha lanes computed is overwritten with 255.
  out = _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  // Alpha 0 leaves the pixel exactly as it was, its alpha byte included.
  const __m128i keep =
      _mm_cmpeq_epi32(_mm_and_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u))), zero);
  // keep is all ones in each 32-bit lane whose source alpha byte is 0. There it picks the old
  // pixel, and elsewhere the blend.
  return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, out));
}

void blend_rgba_sse2(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend_rgba4_sse2(old, src));
  }
  // Fewer than four pixels remain for the scalar loop.
  blend_rgba_scalar(dst + i, rgba + i * 4, n - i);
}

// (a * factor + 32768) >> 16 in every 16-bit lane a <= 255: the high half of the product plus
// the carry of adding 32768 to its low half.
inline __m128i scale_alpha_sse2(__m128i a, __m128i factor) {
  // For example, a = 255 and factor = 32768 give 255*32768 = 0x7F8000. The high half is 127, and
  // the low half 0x8000 has bit 15 set, adding 1 to make 128. That equals (255*32768 + 32768) >>
  // 16.
  return _mm_add_epi16(_mm_mulhi_epu16(a, factor),
                       _mm_srli_epi16(_mm_mullo_epi16(a, factor), 15));
}

// Blends 4 RGBA pixels whose alpha is first scaled by the factor.
inline __m128i blend_rgba4_scaled_sse2(__m128i old, __m128i src, __m128i factor) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  __m128i s_lo = _mm_unpacklo_epi8(src, zero);
  __m128i s_hi = _mm_unpackhi_epi8(src, zero);
  const __m128i a_lo =
      scale_alpha_sse2(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF), factor);
  const __m128i a_hi =
      scale_alpha_sse2(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF), factor);
  s_lo = rgba_to_frame_order_sse2(s_lo);
  s_hi = rgba_to_frame_order_sse2(s_hi);
  const __m128i t_lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(old, zero),
                                                     _mm_sub_epi16(c255, a_lo)));
  const __m128i t_hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(old, zero),
                                                     _mm_sub_epi16(c255, a_hi)));
  __m128i out = _mm_packus_epi16(div255_sse2(t_lo), div255_sse2(t_hi));
  out = _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  // A scaled alpha of 0 leaves the pixel exactly as it was.
  const __m128i keep =
      _mm_packs_epi16(_mm_cmpeq_epi16(a_lo, zero), _mm_cmpeq_epi16(a_hi, zero));
  // The 16-bit compares are all ones across a pixel's four lanes, since its alpha was spread to
  // them. The signed pack turns them into an all-ones byte mask in pixel order: pixels 0 and 1
  // come from the low half, 2 and 3 from the high half.
  return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, out));
}

void blend_rgba_scaled_sse2(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n,
                            const AlphaScale& scale) {
  // Valid only when scale.has_factor. Factors above 32767 become negative shorts, but the
  // multiplies use the same bits as unsigned.
  const __m128i factor = _mm_set1_epi16(static_cast<short>(scale.factor));
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     blend_rgba4_scaled_sse2(old, src, factor));
  }
  // The tail reads alphas from the table.
  blend_rgba_scaled_scalar(dst + i, rgba + i * 4, n - i, scale);
}

// Blends n RGBA pixels with one alpha a (1 to 254) for all of them, ignoring their own: a
// row of an opaque picture whose alpha is scaled.
void blend_rgba_const_sse2(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n,
                           std::uint32_t a) {
  // The source alpha bytes are ignored. The caller passes only rows found opaque, with a set to
  // the table's entry for 255, never 0 or 255.
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  const __m128i vi = _mm_set1_epi16(static_cast<short>(255 - a));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i s_lo = rgba_to_frame_order_sse2(_mm_unpacklo_epi8(src, zero));
    const __m128i s_hi = rgba_to_frame_order_sse2(_mm_unpackhi_epi8(src, zero));
    const __m128i t_lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, va),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(old, zero), vi));
    const __m128i t_hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, va),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(old, zero), vi));
    // The OR sets every alpha lane to 255, as in the other blends.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(div255_sse2(t_lo), div255_sse2(t_hi)), opaque));
  }
  // The tail blends with the shared alpha instead of p[3].
  for (; i < n; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    dst[i] = blend_pixel(dst[i], p[0], p[1], p[2], a);
  }
}

// Sixteen pixels per pass in two registers, then eight at a time. Fewer than eight go to the SSE2
// version, which works in fours and then scalar.
OSSIVANE_AVX2 void blend_solid_avx2(std::uint32_t* dst, std::size_t n, std::uint32_t r,
                                    std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  const short cb = static_cast<short>(b * a), cg = static_cast<short>(g * a),
              cr = static_cast<short>(r * a);
  // AVX2 unpacks and packs work within each 128-bit half. The pattern repeats every pixel, so both
  // halves see the same terms, and packus restores the original pixel order.
  const __m256i ca = _mm256_setr_epi16(cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0);
  const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - a));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i + 8));
    __m256i l0 = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p0, zero), ia), ca));
    __m256i h0 = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p0, zero), ia), ca));
    __m256i l1 = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p1, zero), ia), ca));
    __m256i h1 = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p1, zero), ia), ca));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_packus_epi16(l0, h0), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8),
                        _mm256_or_si256(_mm256_packus_epi16(l1, h1), opaque));
  }
  for (; i + 8 <= n; i += 8) {
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i lo = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), ia), ca));
    __m256i hi = div255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), ia), ca));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  blend_solid_sse2(dst + i, n - i, r, g, b, a);
}

OSSIVANE_AVX2 void blend_rgba_avx2(std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i swap = simd::rgba_to_frame_order_avx2();
  const __m256i spread_lo = simd::spread_alpha_lo_avx2();
  const __m256i spread_hi = simd::spread_alpha_hi_avx2();
  std::size_t i = 0;
  // Eight pixels per pass, with two shortcuts. A block of all-opaque sources is stored as the
  // reordered source without reading dst. A block whose alphas are all 0 is skipped and dst is not
  // written.
  for (; i + 8 <= n; i += 8) {
    __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + i * 4));
    __m256i a32 = _mm256_and_si256(src, alpha);
    // cmpeq marks each 32-bit lane whose alpha byte is 255 as four 0xFF bytes. movemask gives one
    // bit per byte, so 0xFFFFFFFF means all eight pixels are opaque.
    unsigned opaque = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a32, alpha)));
    if (opaque == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_shuffle_epi8(src, swap));
      continue;
    }
    __m256i keep = _mm256_cmpeq_epi32(a32, zero);
    if (static_cast<unsigned>(_mm256_movemask_epi8(keep)) == 0xFFFFFFFFu) continue;
    __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i s = _mm256_shuffle_epi8(src, swap);
    __m256i s_lo = _mm256_unpacklo_epi8(s, zero);
    __m256i s_hi = _mm256_unpackhi_epi8(s, zero);
    // The simd masks spread each pixel's alpha over the lanes that are multiplied with s_lo and
    // s_hi.
    __m256i a_lo = _mm256_shuffle_epi8(src, spread_lo);
    __m256i a_hi = _mm256_shuffle_epi8(src, spread_hi);
    __m256i t_lo = _mm256_add_epi16(_mm256_mullo_epi16(s_lo, a_lo),
                                    _mm256_mullo_epi16(_mm256_unpacklo_epi8(old, zero),
                                                       _mm256_sub_epi16(c255, a_lo)));
    __m256i t_hi = _mm256_add_epi16(_mm256_mullo_epi16(s_hi, a_hi),
                                    _mm256_mullo_epi16(_mm256_unpackhi_epi8(old, zero),
                                                       _mm256_sub_epi16(c255, a_hi)));
    __m256i out = _mm256_or_si256(_mm256_packus_epi16(div255_avx2(t_lo), div255_avx2(t_hi)), alpha);
    // blendv takes old wherever keep has its byte set, so clear source pixels keep their alpha
    // byte too.
    out = _mm256_blendv_epi8(out, old, keep);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  // Fewer than eight pixels remain for the SSE2 version.
  blend_rgba_sse2(dst + i, rgba + i * 4, n - i);
}

// Same rounding as scale_alpha_sse2, on sixteen lanes.
OSSIVANE_AVX2 inline __m256i scale_alpha_avx2(__m256i a, __m256i factor) {
  return _mm256_add_epi16(_mm256_mulhi_epu16(a, factor),
                          _mm256_srli_epi16(_mm256_mullo_epi16(a, factor), 15));
}

OSSIVANE_AVX2 void blend_rgba_scaled_avx2(std::uint32_t* dst, const std::uint8_t* rgba,
                                          std::size_t n, const AlphaScale& scale) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(scale.factor));
  const __m256i swap = simd::rgba_to_frame_order_avx2();
  const __m256i spread_lo = simd::spread_alpha_lo_avx2();
  const __m256i spread_hi = simd::spread_alpha_hi_avx2();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + i * 4));
    const __m256i a_lo = scale_alpha_avx2(_mm256_shuffle_epi8(src, spread_lo), factor);
    const __m256i a_hi = scale_alpha_avx2(_mm256_shuffle_epi8(src, spread_hi), factor);
    // keep marks pixels whose scaled alpha is 0, not their raw alpha. A block made only of such
    // pixels is skipped without touching dst. The in-lane pack mirrors the in-lane unpack, so the
    // mask lands in pixel order.
    const __m256i keep =
        _mm256_packs_epi16(_mm256_cmpeq_epi16(a_lo, zero), _mm256_cmpeq_epi16(a_hi, zero));
    if (static_cast<unsigned>(_mm256_movemask_epi8(keep)) == 0xFFFFFFFFu) continue;
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i s = _mm256_shuffle_epi8(src, swap);
    const __m256i t_lo = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), a_lo),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(old, zero), _mm256_sub_epi16(c255, a_lo)));
    const __m256i t_hi = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), a_hi),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(old, zero), _mm256_sub_epi16(c255, a_hi)));
    __m256i out =
        _mm256_or_si256(_mm256_packus_epi16(div255_avx2(t_lo), div255_avx2(t_hi)), alpha);
    out = _mm256_blendv_epi8(out, old, keep);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  blend_rgba_scaled_sse2(dst + i, rgba + i * 4, n - i, scale);
}

// Eight pixels per pass with one alpha for all of them; leftovers go to the SSE2 version.
OSSIVANE_AVX2 void blend_rgba_const_avx2(std::uint32_t* dst, const std::uint8_t* rgba,
                                         std::size_t n, std::uint32_t a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i va = _mm256_set1_epi16(static_cast<short>(a));
  const __m256i vi = _mm256_set1_epi16(static_cast<short>(255 - a));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i swap = simd::rgba_to_frame_order_avx2();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + i * 4)), swap);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i t_lo =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), va),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(old, zero), vi));
    const __m256i t_hi =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), va),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(old, zero), vi));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dst + i),
        _mm256_or_si256(_mm256_packus_epi16(div255_avx2(t_lo), div255_avx2(t_hi)), opaque));
  }
  blend_rgba_const_sse2(dst + i, rgba + i * 4, n - i, a);
}

#endif  // OSSIVANE_X86

}  // namespace

AlphaScale make_alpha_scale(float weight) {
  AlphaScale s;
  for (std::uint32_t a = 0; a < 256; ++a) {
    // table[a] is round(a * weight) clamped to 0..255. A weight of 2, for example, maps alphas 128
    // and above to 255.
    s.table[a] = static_cast<std::uint8_t>(
        std::clamp(common::round_i32(static_cast<float>(a) * weight), 0, 255));
  }
  // The factor nearest the weight, or one of its neighbours, that gives the table exactly.
  const std::int32_t nearest = common::round_i32(std::clamp(weight, 0.0f, 1.0f) * 65536.0f);
  // Candidates are tried nearest first, then one and two off on each side. Weight 0.3 gives
  // 0.3*65536 = 19660.8, so the order is 19661, 19660, 19662, 19659, 19663.
  for (std::int32_t f : {nearest, nearest - 1, nearest + 1, nearest - 2, nearest + 2}) {
    // A factor must fit a 16-bit lane. A weight of 1 or more gives nearest 65536, which is
    // skipped.
    if (f < 0 || f > 0xFFFF) continue;
    bool exact = true;
    for (std::uint32_t a = 0; a < 256 && exact; ++a) {
      // The vector rounding (a*f + 32768) >> 16 must match every one of the 256 entries. Weight 0
      // gives factor 0, which yields 0 for all alphas, as the table does.
      exact = ((a * static_cast<std::uint32_t>(f) + 32768u) >> 16) == s.table[a];
    }
    if (exact) {
      s.factor = static_cast<std::uint16_t>(f);
      s.has_factor = true;
      break;
    }
  }
  // When no candidate matches, has_factor is not set here, and scaled blends fall back to the
  // table-based scalar loop.
  return s;
}

void blend_solid_row(Level level, std::uint32_t* dst, std::size_t n, std::uint32_t r,
                     std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // Masking to 8 bits keeps each channel*alpha product within 16 bits.
  r &= 0xFF, g &= 0xFF, b &= 0xFF, a &= 0xFF;
  if (a == 0) return;  // leaves every pixel as it was, like the blend rule
  switch (level) {
#ifdef OSSIVANE_X86
    case Level::avx2: blend_solid_avx2(dst, n, r, g, b, a); return;
    case Level::sse2: blend_solid_sse2(dst, n, r, g, b, a); return;
#endif
    // default takes Level::scalar, and takes every level on builds without OSSIVANE_X86.
    default: blend_solid_scalar(dst, n, r, g, b, a); return;
  }
}

void blend_rgba_row(Level level, std::uint32_t* dst, const std::uint8_t* rgba, std::size_t n) {
  switch (level) {
#ifdef OSSIVANE_X86
    case Level::avx2: blend_rgba_avx2(dst, rgba, n); return;
    case Level::sse2: blend_rgba_sse2(dst, rgba, n); return;
#endif
    default: blend_rgba_scalar(dst, rgba, n); return;
  }
}

// Whole pixels ANDed together (a loop the compiler vectorises): the alpha byte of the result
// is 255 only when every alpha is.
bool row_opaque(const std::uint8_t* rgba, std::size_t n) {
  // Starts with all bits set, so an empty row (n = 0) counts as opaque.
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t px;
    std::memcpy(&px, rgba + i * 4, 4);
    all &= px;
  }
  std::uint8_t bytes[4];
  std::memcpy(bytes, &all, 4);
  // memcpy copies bytes in memory order, so bytes[3] is the A of R, G, B, A whatever the host byte
  // order.
  return bytes[3] == 0xFF;
}

void blend_rgba_scaled_row(Level level, std::uint32_t* dst, const std::uint8_t* rgba,
                           std::size_t n, const AlphaScale& scale) {
#ifdef OSSIVANE_X86
  // A row of opaque pixels has one scaled alpha for all of them.
  if (level != Level::scalar && row_opaque(rgba, n)) {
    // Every pixel is opaque, so each scaled alpha is table[255]. A value of 255 blends as
    // unscaled, 0 leaves the row untouched, and anything else goes to the single-alpha kernels.
    const std::uint32_t a = scale.table[255];
    if (a == 255) {
      blend_rgba_row(level, dst, rgba, n);
    } else if (a != 0) {
      if (level == Level::avx2) {
        blend_rgba_const_avx2(dst, rgba, n, a);
      } else {
        blend_rgba_const_sse2(dst, rgba, n, a);
      }
    }
    return;
  }
#endif
  // The SIMD scaled kernels derive alphas from the factor. Without a factor that reproduces the
  // table they would disagree with it, while the scalar loop reads the table directly.
  if (!scale.has_factor) level = Level::scalar;
  switch (level) {
#ifdef OSSIVANE_X86
    case Level::avx2: blend_rgba_scaled_avx2(dst, rgba, n, scale); return;
    case Level::sse2: blend_rgba_scaled_sse2(dst, rgba, n, scale); return;
#endif
    default: blend_rgba_scaled_scalar(dst, rgba, n, scale); return;
  }
}

}  // namespace ossivane::pixels::kernels
