#include "screens/play_backdrop.hpp"

#include <algorithm>
#include <cstring>

#include "pixels/pixel_kernels.hpp"
#include "ui/room_fallback.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#define OSSIVANE_BACKDROP_AVX2 1
#endif

namespace ossivane::screens {

namespace kernels = pixels::kernels;
using pixels::DecodedImage;
using pixels::FrameBuffer;

namespace {

constexpr std::uint64_t kDimmedWidth = 1920;
constexpr std::uint64_t kDimmedHeight = 1080;

bool usable(const FrameBuffer& frame) {
  return frame.width > 0 && frame.height > 0 && frame.width <= 0xFFFFFFFFu &&
         frame.height <= 0xFFFFFFFFu && frame.pixels.size() >= frame.width * frame.height;
}

bool usable(const DecodedImage* image) {
  return image && image->width > 0 && image->height > 0 && image->width <= 0xFFFFFFFFu &&
         image->height <= 0xFFFFFFFFu && image->rgba.size() / 4 >= image->width * image->height;
}

// Row y of a picture drawn at (0, 0): its first min(picture, frame) columns.
void blend_row(kernels::Level level, std::uint32_t* dst, std::uint64_t frame_width,
               const DecodedImage& image, std::uint64_t y) {
  if (y >= image.height) return;
  const std::uint64_t n = std::min(frame_width, image.width);
  kernels::blend_rgba_row(level, dst, image.rgba.data() + y * image.width * 4, n);
}

// Every pixel of the row's first n has alpha 255 (bytes R, G, B, A).
bool opaque_row(const std::uint8_t* rgba, std::uint64_t n) {
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::uint64_t i = 0; i < n; ++i) {
    std::uint32_t px;
    std::memcpy(&px, rgba + i * 4, 4);
    all &= px | 0x00FFFFFFu;
  }
  return all == 0xFFFFFFFFu;
}

#ifdef OSSIVANE_BACKDROP_AVX2

// One opaque illustration row with the dimming over it, written straight to memory: the same
// arithmetic as storing the row and then blending the solid colour over it (floor((C*a +
// c*(255-a)) / 255) per channel, through (t * 0x8081) >> 23), without reading the frame row
// first. Every alpha byte of the row is 255.
__attribute__((target("avx2"))) void store_dimmed_row(std::uint32_t* dst, const std::uint8_t* rgba,
                                                      std::size_t n, std::uint32_t dim) {
  const std::uint32_t r = (dim >> 16) & 0xFF, g = (dim >> 8) & 0xFF, b = dim & 0xFF, a = dim >> 24;
  std::size_t i = 0;
  // Up to the first 32-byte boundary of the frame, pixel by pixel.
  while (i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 31) != 0) {
    const std::uint8_t* p = rgba + i * 4;
    const std::uint32_t px = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    dst[i] = pixels::blend_pixel(px, r, g, b, a);
    ++i;
  }
  const short cb = static_cast<short>(b * a), cg = static_cast<short>(g * a),
              cr = static_cast<short>(r * a);
  const __m256i ca = _mm256_setr_epi16(cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0);
  const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - a));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i div = _mm256_set1_epi16(static_cast<short>(0x8081));
  const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,
                                        2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  for (; i + 8 <= n; i += 8) {
    const __m256i px = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + i * 4)), swap);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), ia), ca);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), ia), ca);
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, div), 7);
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, div), 7);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  for (; i < n; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    const std::uint32_t px = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    dst[i] = pixels::blend_pixel(px, r, g, b, a);
  }
}

#endif

}  // namespace

void draw_play_backdrop(FrameBuffer& frame, const DecodedImage* room, std::string_view fallback_key,
                        const DecodedImage* art, std::optional<std::uint32_t> dimming) {
  if (!usable(room)) room = nullptr;
  if (!usable(art)) art = nullptr;
  if (!room) ui::draw_room_fallback(frame, fallback_key);
  if (!usable(frame)) return;
  const kernels::Level level = kernels::best_level();
  const std::uint64_t fw = frame.width;
  const std::uint64_t dim_rows = dimming ? std::min(frame.height, kDimmedHeight) : 0;
  const std::uint64_t dim_cols = std::min(fw, kDimmedWidth);
  const std::uint32_t dim = dimming.value_or(0);
#ifdef OSSIVANE_BACKDROP_AVX2
  const bool streamed = level == kernels::Level::avx2;
#endif
  for (std::uint64_t y = 0; y < frame.height; ++y) {
    std::uint32_t* dst = frame.pixels.data() + y * fw;
    // An illustration row that is opaque across the whole frame hides the room row.
    const bool hidden = art && y < art->height && art->width >= fw &&
                        opaque_row(art->rgba.data() + y * art->width * 4, fw);
#ifdef OSSIVANE_BACKDROP_AVX2
    if (streamed && hidden && y < dim_rows && dim_cols == fw) {
      store_dimmed_row(dst, art->rgba.data() + y * art->width * 4, fw, dim);
      continue;
    }
#endif
    if (room && !hidden) blend_row(level, dst, fw, *room, y);
    if (art) blend_row(level, dst, fw, *art, y);
    if (y < dim_rows) {
      kernels::blend_solid_row(level, dst, dim_cols, (dim >> 16) & 0xFF, (dim >> 8) & 0xFF,
                               dim & 0xFF, dim >> 24);
    }
  }
#ifdef OSSIVANE_BACKDROP_AVX2
  if (streamed) _mm_sfence();  // the streamed rows are in memory before anyone reads them
#endif
}

}  // namespace ossivane::screens
