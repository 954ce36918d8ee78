// Painting 0xAARRGGBB rows into surfaces of other formats and pitches, and reading them back.
#include "platform/surface_paint.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ossivane::platform {
namespace {

// Colours every tested format holds exactly.
constexpr std::uint32_t kPalette[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000};

// Picks palette entry (x + 2y) mod 5; for example (3, 1) gives 5 mod 5 = 0, the first colour.
// Neighbouring pixels always differ, so a shifted row or column shows.
std::uint32_t pattern(std::uint32_t x, std::uint32_t y) { return kPalette[(x + 2 * y) % 5]; }

// Refuses a span whose size is not width*height, so a wrong staging size ends in rejected.
bool paint_pattern(std::span<std::uint32_t> px, std::uint32_t w, std::uint32_t h) {
  if (px.size() != std::size_t{w} * h) return false;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) px[std::size_t{y} * w + x] = pattern(x, y);
  }
  return true;
}

// Compares the four bytes one at a time; each may differ by at most the tolerance, in either
// direction.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

TEST(PaintSurface, EveryFormatAndPitchShowsTheSameRows) {
  struct Case {
    const char* what;
    Uint32 format;
    int extra_pitch;  // bytes of padding after each row, beyond SDL's own
    // Whether takes_argb_rows is expected to accept the surface as it stands.
    bool direct;
    int tolerance = 0;  // per channel, for formats with fewer than 8 bits of one
  };
  const Case cases[] = {
      {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, 0, true},
      {"XRGB8888", SDL_PIXELFORMAT_RGB888, 0, true},
      {"ARGB8888, padded rows", SDL_PIXELFORMAT_ARGB8888, 12, false},
      {"XBGR8888", SDL_PIXELFORMAT_BGR888, 0, false},
      {"ABGR8888", SDL_PIXELFORMAT_ABGR8888, 0, false},
      {"RGB565", SDL_PIXELFORMAT_RGB565, 0, false, 3},
      {"RGB24", SDL_PIXELFORMAT_RGB24, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = 7;  // odd, so 16- and 24-bit rows need padding of their own
    const int h = 5;
    const int bytes = SDL_BYTESPERPIXEL(c.format);
    // Row bytes are rounded up to a multiple of 4, then the extra padding is added: RGB24 gives 21
    // bytes, rounded to 24; RGB565 gives 14, rounded to 16; padded ARGB8888 gives 28 + 12 = 40.
    const int pitch = ((w * bytes + 3) & ~3) + c.extra_pitch;
    // Every byte starts as 0xAB, so any write into a row's padding shows in the check at the end.
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(pitch) * h, 0xAB);
    // The surface uses this vector's memory directly, which is why the padding bytes can be
    // inspected afterwards.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), w, h, bytes * 8, pitch,
                                                    c.format));
    ASSERT_TRUE(s) << SDL_GetError();
    EXPECT_EQ(takes_argb_rows(*s), c.direct);

    std::vector<std::uint32_t> staging;
    std::uint32_t seen_w = 0;
    std::uint32_t seen_h = 0;
    ASSERT_EQ(paint_surface(*s, staging,
                            [&](std::span<std::uint32_t> px, std::uint32_t pw, std::uint32_t ph) {
                              seen_w = pw;
                              seen_h = ph;
                              return paint_pattern(px, pw, ph);
                            }),
              PresentResult::shown);
    EXPECT_EQ(seen_w, 7u);
    EXPECT_EQ(seen_h, 5u);

    // Read back as 0xAARRGGBB, the same layout the painter wrote, whatever the surface's own
    // format.
    const std::vector<std::uint32_t> back = read_surface_argb(*s);
    ASSERT_EQ(back.size(), 35u);
    for (std::uint32_t y = 0; y < 5; ++y) {
      for (std::uint32_t x = 0; x < 7; ++x) {
        EXPECT_TRUE(near(back[y * 7 + x], pattern(x, y), c.tolerance))
            << std::hex << back[y * 7 + x] << " for " << pattern(x, y) << " at " << std::dec << x
            << "," << y;
      }
    }
    // Nothing is written past a row's pixels.
    for (int y = 0; y < h; ++y) {
      // Only the bytes from w*bytes up to the pitch are checked, which is the padding of each row.
      for (int i = w * bytes; i < pitch; ++i) {
        EXPECT_EQ(memory[static_cast<std::size_t>(y * pitch + i)], 0xAB) << "row " << y;
      }
    }
  }
}

// A painter that fills the staging with red but returns false must leave the blue surface
// untouched. Two painted frames of the same size then reuse the same staging storage.
TEST(PaintSurface, ARejectingPainterShowsNothingAndTheStagingIsReused) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 16, SDL_PIXELFORMAT_RGB565));
  ASSERT_TRUE(s);
  SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0, 0, 255));
  std::vector<std::uint32_t> staging;
  EXPECT_EQ(paint_surface(*s, staging,
                          [](std::span<std::uint32_t> px, std::uint32_t, std::uint32_t) {
                            std::fill(px.begin(), px.end(), 0xFFFF0000u);
                            return false;
                          }),
            PresentResult::rejected);
  for (std::uint32_t p : read_surface_argb(*s)) ASSERT_EQ(p, 0xFF0000FFu);

  ASSERT_EQ(paint_surface(*s, staging, paint_pattern), PresentResult::shown);
  const std::uint32_t* storage = staging.data();
  ASSERT_EQ(paint_surface(*s, staging, paint_pattern), PresentResult::shown);
  // An unchanged data pointer shows the second paint did not reallocate the staging buffer.
  EXPECT_EQ(staging.data(), storage);
}

}  // namespace
}  // namespace ossivane::platform
