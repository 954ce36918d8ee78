/*
 * Checks the pixel primitives against references written out here. rule gives the expected result
 * of blending one colour with alpha over an old pixel, and reference_rect and reference_disc
 * repaint a fresh frame pixel by pixel in 64-bit coordinates. Every row kernel is run at each
 * level that kernels::level_supported accepts and compared with the rule or with the scalar level,
 * over exhaustive and seeded random inputs and unaligned starts. fill_rect, fill_disc, blit_image,
 * blit_image_weighted and draw_image_nine_slice are driven at, beyond and far outside the frame
 * edges, including int32 extremes, infinities and NaN. Whole pixel lists are compared, so a write
 * outside the shape also fails.
 */
#include "pixels/primitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "pixels/pixel_kernels.hpp"

namespace ossivane::pixels {
namespace {

using kernels::Level;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// Opaque background for fresh frames; changed() counts pixels that differ from it, so an ink that
// blends back to exactly this value would go uncounted.
constexpr std::uint32_t kBack = 0xFF102030;

std::uint32_t channel_blend(std::uint32_t c_new, std::uint32_t c_old, std::uint32_t a) {
  // Integer division truncates: new 255 over old 0 at alpha 128 gives 32640 / 255 = 128. At alpha
  // 255 the old value drops out entirely, since its weight 255 - a is zero.
  return (c_new * a + c_old * (255 - a)) / 255;
}

// The rule channel by channel, written out independently of the code under test.
std::uint32_t rule(std::uint32_t old, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                   std::uint32_t a) {
  // Alpha 0 returns the old pixel whole, alpha byte included; any other alpha forces the result's
  // alpha byte to 0xFF, so a kernel that writes 0xFF on clear pixels fails against frames with
  // random alpha bytes.
  if (a == 0) return old;
  return 0xFF000000u | channel_blend(r, (old >> 16) & 0xFF, a) << 16 |
         channel_blend(g, (old >> 8) & 0xFF, a) << 8 | channel_blend(b, old & 0xFF, a);
}

// A level that level_supported rejects is skipped rather than failing the test.
std::vector<Level> levels() {
  std::vector<Level> out;
  for (Level l : {Level::scalar, Level::sse2, Level::avx2}) {
    if (kernels::level_supported(l)) out.push_back(l);
  }
  return out;
}

const char* name(Level l) {
  // Any level other than scalar and sse2 prints as avx2.
  return l == Level::scalar ? "scalar" : l == Level::sse2 ? "sse2" : "avx2";
}

TEST(BlendRule, ExhaustiveOverColourOldAndAlphaInEveryPath) {
  // blend_pixel itself, one channel.
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t c = 0; c < 256; ++c) {
      for (std::uint32_t o = 0; o < 256; ++o) {
        // Opaque old pixel with o in its low byte and colour c as the last colour argument; only
        // the low byte is checked against channel_blend, over 256^3 = 16,777,216 cases.
        const std::uint32_t got = blend_pixel(0xFF000000u | o, 0, 0, c, a);
        ASSERT_EQ(got & 0xFF, channel_blend(c, o, a)) << "c=" << c << " old=" << o << " a=" << a;
      }
    }
  }
  // Every row kernel: one row holds all 256 old values (three channels shifted apart so each
  // sees another value), one call per colour and alpha.
  std::vector<std::uint32_t> row(256), start(256);
  for (std::uint32_t o = 0; o < 256; ++o) {
    // Offsets 85 and 170 give each channel a different old value in one pixel, e.g. o = 0 holds
    // red 0, green 85, blue 170, while each channel still runs through all 256 values across the
    // row.
    start[o] = 0xFF000000u | o << 16 | ((o + 85) & 0xFF) << 8 | ((o + 170) & 0xFF);
  }
  std::vector<std::uint8_t> rgba(256 * 4);
  for (Level level : levels()) {
    SCOPED_TRACE(name(level));
    for (std::uint32_t a = 0; a < 256; ++a) {
      for (std::uint32_t c = 0; c < 256; ++c) {
        // Reset before each call, since blend_solid_row writes in place.
        row = start;
        // The channel colours c, 255 - c and c ^ 0x5A differ, so a kernel that swaps channels
        // fails; c = 0 gives 0, 255 and 0x5A.
        kernels::blend_solid_row(level, row.data(), row.size(), c, 255 - c, c ^ 0x5A, a);
        for (std::uint32_t o = 0; o < 256; ++o) {
          ASSERT_EQ(row[o], rule(start[o], c, 255 - c, c ^ 0x5A, a)) << "c=" << c << " o=" << o << " a=" << a;
        }
      }
    }
    // Per-pixel alpha: the row holds all colours for one old value and one alpha.
    for (std::uint32_t a = 0; a < 256; ++a) {
      for (std::uint32_t o = 0; o < 256; ++o) {
        for (std::uint32_t c = 0; c < 256; ++c) {
          rgba[c * 4 + 0] = static_cast<std::uint8_t>(c);
          rgba[c * 4 + 1] = static_cast<std::uint8_t>(255 - c);
          rgba[c * 4 + 2] = static_cast<std::uint8_t>(c ^ 0x5A);
          rgba[c * 4 + 3] = static_cast<std::uint8_t>(a);
        }
        // o = 3 gives red 3, green 252, blue 21: again a different old value per channel.
        const std::uint32_t old = 0xFF000000u | o << 16 | (o ^ 0xFF) << 8 | ((o * 7) & 0xFF);
        std::fill(row.begin(), row.end(), old);
        // All 256 pixels share alpha a, so the per-pixel alpha kernel is checked at every alpha
        // with every colour.
        kernels::blend_rgba_row(level, row.data(), rgba.data(), 256);
        for (std::uint32_t c = 0; c < 256; ++c) {
          ASSERT_EQ(row[c], rule(old, c, 255 - c, c ^ 0x5A, a)) << "c=" << c << " o=" << o << " a=" << a;
        }
      }
    }
  }
}

TEST(BlendRule, KnownValues) {
  FrameBuffer f(1, 1, 0xFF0000FF);
  fill_rect(f, 0, 0, 1, 1, 0x80FF0000);
  // Alpha 0x80 = 128: red (255 * 128) / 255 = 128, blue (255 * 127) / 255 = 127, giving
  // 0xFF80007F.
  EXPECT_EQ(f.pixels[0], 0xFF80007Fu);
  fill_rect(f, 0, 0, 1, 1, 0x00FFFFFF);
  // Alpha 0 leaves the pixel as it was.
  EXPECT_EQ(f.pixels[0], 0xFF80007Fu);
  fill_rect(f, 0, 0, 1, 1, 0xFF123456);
  // Alpha 255 replaces it exactly.
  EXPECT_EQ(f.pixels[0], 0xFF123456u);
}

TEST(RowKernels, VectorPathsEqualScalarOnRandomRows) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<std::uint32_t> any;
  for (int trial = 0; trial < 3000; ++trial) {
    // Lengths 0 to 69 cover the empty row, very short rows and rows with odd tails.
    const std::size_t n = rng() % 70;
    const std::size_t offset = rng() % 8;  // unaligned starts
    // Eight spare pixels keep offset + n within bounds; comparing whole vectors also catches
    // writes before the offset or past the n-th pixel.
    std::vector<std::uint32_t> frame(n + 8);
    for (auto& p : frame) p = any(rng);  // any alpha byte too: alpha 0 must keep it
    std::vector<std::uint8_t> rgba((n + 8) * 4);
    // Runs of opaque, clear and mixed alpha so the whole-block shortcuts are taken as well.
    const int mode = trial % 4;
    for (std::size_t i = 0; i < n + 8; ++i) {
      for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<std::uint8_t>(any(rng));
      std::uint8_t a = static_cast<std::uint8_t>(any(rng));
      if (mode == 1) a = 255;
      if (mode == 2) a = 0;
      // Mode 3 cycles blocks of eight by index: 0 to 7 clear, 8 to 15 opaque, 16 to 23 random,
      // then again; the offset shifts where these blocks start relative to the row.
      if (mode == 3) a = (i / 8) % 3 == 0 ? 0 : (i / 8) % 3 == 1 ? 255 : a;
      rgba[i * 4 + 3] = a;
    }
    const std::uint32_t color = any(rng);
    std::vector<std::uint32_t> ref = frame;
    // The scalar level is the reference here. The vector levels must match it bit for bit,
    // including mode 2, where every pixel must come back unchanged.
    kernels::blend_solid_row(Level::scalar, ref.data() + offset, n, color >> 16, color >> 8,
                             color, color >> 24);
    std::vector<std::uint32_t> ref_img = frame;
    kernels::blend_rgba_row(Level::scalar, ref_img.data() + offset, rgba.data() + offset, n);
    for (Level level : levels()) {
      std::vector<std::uint32_t> got = frame;
      kernels::blend_solid_row(level, got.data() + offset, n, color >> 16, color >> 8, color,
                               color >> 24);
      ASSERT_EQ(got, ref) << name(level) << " n=" << n;
      got = frame;
      kernels::blend_rgba_row(level, got.data() + offset, rgba.data() + offset, n);
      ASSERT_EQ(got, ref_img) << name(level) << " n=" << n << " mode=" << mode;
    }
  }
}

TEST(RowKernels, ScaledAlphaEqualsTheRuleInEveryPath) {
  std::mt19937 rng(777);
  std::uniform_int_distribution<std::uint32_t> any;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Edge weights are 0, exactly 1, 1/255, and values above 1 and below 0, which the expected alpha
  // clamps to [0, 255]; the rest are uniform in [0, 1).
  std::vector<float> weights = {0.0f, 1.0f, 0.5f, 0.9375f, 0.999f, 1.0f / 255.0f, 2.0f, -0.5f};
  for (int k = 0; k < 400; ++k) weights.push_back(unit(rng));
  int without_factor = 0;
  std::vector<std::uint8_t> rgba(300 * 4);
  for (float w : weights) {
    const kernels::AlphaScale scale = kernels::make_alpha_scale(w);
    without_factor += scale.has_factor ? 0 : 1;
    // Every alpha once, at an unaligned start, over varied old pixels.
    for (std::size_t i = 0; i < 300; ++i) {
      for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<std::uint8_t>(any(rng));
      // Pixels 0 to 255 carry alphas 0 to 255 in turn, the rest random alphas.
      rgba[i * 4 + 3] = static_cast<std::uint8_t>(i < 256 ? i : any(rng));
    }
    std::vector<std::uint32_t> frame(300);
    for (auto& p : frame) p = any(rng);
    std::vector<std::uint32_t> expect = frame;
    for (std::size_t i = 0; i < 297; ++i) {
      const std::uint8_t* p = &rgba[(i + 3) * 4];
      // std::round rounds halves away from zero: alpha 255 at weight 0.5 gives 127.5, hence 128;
      // alpha 200 at weight 2 gives 400, clamped to 255.
      const float scaled = std::round(static_cast<float>(p[3]) * w);
      const std::uint32_t a = scaled <= 0 ? 0 : scaled >= 255 ? 255 : static_cast<std::uint32_t>(scaled);
      expect[i + 3] = rule(expect[i + 3], p[0], p[1], p[2], a);
    }
    for (Level level : levels()) {
      std::vector<std::uint32_t> got = frame;
      // data() + 12 is pixel 3 (three pixels of four bytes), matching got.data() + 3. The 297
      // pixels run to the end of both buffers, and pixels 0 to 2 must stay as they were.
      kernels::blend_rgba_scaled_row(level, got.data() + 3, rgba.data() + 12, 297, scale);
      ASSERT_EQ(got, expect) << name(level) << " weight " << w;
    }
    // The same colours all opaque, as the rows of an opaque picture are.
    for (std::size_t i = 0; i < 300; ++i) rgba[i * 4 + 3] = 255;
    expect = frame;
    // With every alpha 255, one scaled alpha serves the whole row, e.g. weight 0.9375 gives
    // round(239.0625) = 239.
    const float opaque_scaled = std::round(255.0f * w);
    const std::uint32_t a = opaque_scaled <= 0 ? 0 : opaque_scaled >= 255 ? 255 : static_cast<std::uint32_t>(opaque_scaled);
    for (std::size_t i = 3; i < 300; ++i) {
      const std::uint8_t* p = &rgba[i * 4];
      expect[i] = rule(expect[i], p[0], p[1], p[2], a);
    }
    for (Level level : levels()) {
      std::vector<std::uint32_t> got = frame;
      kernels::blend_rgba_scaled_row(level, got.data() + 3, rgba.data() + 12, 297, scale);
      ASSERT_EQ(got, expect) << name(level) << " opaque row, weight " << w;
    }
  }
  // Both the computed and the looked-up form were exercised.
  EXPECT_GT(without_factor, 0);
  EXPECT_LT(without_factor, 40);
}

// Reference rectangle: every frame pixel whose position lies in the rectangle, in 64 bits.
FrameBuffer reference_rect(std::uint64_t fw, std::uint64_t fh, std::int64_t x, std::int64_t y,
                           std::int64_t w, std::int64_t h, std::uint32_t color) {
  FrameBuffer f(fw, fh, kBack);
  for (std::int64_t py = 0; py < static_cast<std::int64_t>(fh); ++py) {
    for (std::int64_t px = 0; px < static_cast<std::int64_t>(fw); ++px) {
      // x + w is summed in 64 bits, so a case such as x = kMax, w = kMax reaches 4294967294
      // without overflow; a width or height of zero or less covers nothing.
      if (px >= x && px < x + w && py >= y && py < y + h) {
        auto& p = f.pixels[py * fw + px];
        p = rule(p, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24);
      }
    }
  }
  return f;
}

TEST(FillRect, ClipsToTheFrame) {
  struct Case {
    std::int32_t x, y, w, h;
  };
  // The frame is 9 by 6. Cases lie inside, cover it, straddle each edge, sit just beyond each
  // edge, have zero or negative sizes, or reach int32 extremes where x + w overflows 32 bits.
  const Case cases[] = {
      {2, 1, 3, 2},        {0, 0, 9, 6},        {-3, -2, 5, 4},      {7, 4, 10, 10},
      {-5, 2, 30, 1},      {3, 0, 0, 4},        {3, 0, -2, 4},       {3, 1, 2, 0},
      {3, 1, 2, -7},       {9, 0, 4, 4},        {0, 6, 4, 4},        {-4, 0, 4, 4},
      {0, -4, 4, 4},       {kMin, kMin, kMax, kMax}, {-5, -5, kMax, kMax}, {kMax, 0, kMax, 3},
      {0, kMax, 4, kMax},  {kMin, 0, -1, 3},    {-1, -1, 11, 8},     {0, 2, 9, 3},
  };
  // Opaque, half and fully clear ink; the clear one must leave every pixel at kBack.
  for (std::uint32_t color : {0xFFABCDEFu, 0x80FF4020u, 0x00FFFFFFu}) {
    for (const Case& c : cases) {
      FrameBuffer f(9, 6, kBack);
      fill_rect(f, c.x, c.y, c.w, c.h, color);
      EXPECT_EQ(f.pixels, reference_rect(9, 6, c.x, c.y, c.w, c.h, color).pixels)
          << c.x << "," << c.y << " " << c.w << "x" << c.h << " colour " << std::hex << color;
    }
  }
}

TEST(FillRect, TranslucentFullFrameMatchesRule) {
  std::mt19937 rng(7);
  // Width 97 is odd, so every row ends in a tail that no power-of-two block size divides.
  FrameBuffer f(97, 13, 0);
  for (auto& p : f.pixels) p = 0xFF000000u | (rng() & 0xFFFFFF);
  FrameBuffer expect = f;
  for (auto& p : expect.pixels) p = rule(p, 0x33, 0xCC, 0x99, 0x6B);
  // The rectangle overhangs all four sides, so every pixel is blended exactly once.
  fill_rect(f, -10, -10, 500, 500, 0x6B33CC99);
  EXPECT_EQ(f.pixels, expect.pixels);
}

TEST(FillRect, FrameWithoutPixelsIsLeftAlone) {
  FrameBuffer f;
  f.width = 1920;
  f.height = 1080;  // sizes the (empty) list cannot back
  // Neither call may write into the empty list, even though width and height claim 1920 by 1080
  // pixels.
  fill_rect(f, 0, 0, 100, 100, 0xFFFFFFFF);
  fill_disc(f, 5, 5, 4, 0xFFFFFFFF);
  EXPECT_TRUE(f.pixels.empty());
}

// Reference disc: frame pixels whose offsets pass the float test.
FrameBuffer reference_disc(std::uint64_t fw, std::uint64_t fh, std::int64_t cx, std::int64_t cy,
                           std::int64_t r, std::uint32_t color) {
  FrameBuffer f(fw, fh, kBack);
  // A radius of zero or less draws nothing.
  if (r <= 0) return f;
  for (std::int64_t py = 0; py < static_cast<std::int64_t>(fh); ++py) {
    for (std::int64_t px = 0; px < static_cast<std::int64_t>(fw); ++px) {
      const std::int64_t dx = px - cx, dy = py - cy;
      // The box test runs first on 64-bit offsets, so huge centres and radii skip far pixels
      // before the float division.
      if (dx < -r || dx > r || dy < -r || dy > r) continue;
      const float qx = static_cast<float>(dx) / static_cast<float>(r);
      const float qy = static_cast<float>(dy) / static_cast<float>(r);
      // For r = 1 this takes the centre and its four neighbours (5 pixels) but not (1, 1), whose
      // sum is 2; r = 2 takes 13.
      if (qx * qx + qy * qy <= 1.0f) {
        auto& p = f.pixels[py * fw + px];
        p = rule(p, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24);
      }
    }
  }
  return f;
}

std::size_t changed(const FrameBuffer& f) {
  std::size_t n = 0;
  for (auto p : f.pixels) n += p != kBack;
  return n;
}

TEST(FillDisc, SmallRadiiPixelCounts) {
  struct Case {
    std::int32_t r;
    std::size_t pixels;
  };
  // Centre 5,5 in an 11 by 11 frame leaves room for the whole disc, so the counts are exact; radii
  // 0, -1 and kMin draw nothing.
  for (Case c : {Case{1, 5}, Case{2, 13}, Case{0, 0}, Case{-1, 0}, Case{kMin, 0}}) {
    FrameBuffer f(11, 11, kBack);
    fill_disc(f, 5, 5, c.r, 0xFFFFFFFF);
    EXPECT_EQ(changed(f), c.pixels) << "r=" << c.r;
  }
}

TEST(FillDisc, MatchesReferenceAtAndBeyondEdges) {
  struct Case {
    std::int32_t cx, cy, r;
  };
  // In a 20 by 16 frame, discs lie inside, are cut at each edge, lie wholly outside or far larger
  // than the frame, or have centre or radius at int32 limits, where offsets from the centre do not
  // fit in 32 bits.
  const Case cases[] = {
      {10, 8, 6},   {0, 0, 7},      {19, 15, 9},    {-4, 8, 6},     {25, 8, 9},
      {10, -7, 8},  {10, 22, 7},    {-30, -30, 5},  {10, 8, 37},    {10, 8, 1000},
      {kMax, 8, kMax}, {kMin, kMin, kMax}, {-100000, 8, 100010}, {10, 8, kMax},
      {kMax, kMax, 3},
  };
  // The second colour is translucent, so a pixel blended twice would not match the reference.
  for (std::uint32_t color : {0xFFFFFFFFu, 0x7F20A040u}) {
    for (const Case& c : cases) {
      FrameBuffer f(20, 16, kBack);
      fill_disc(f, c.cx, c.cy, c.r, color);
      EXPECT_EQ(f.pixels, reference_disc(20, 16, c.cx, c.cy, c.r, color).pixels)
          << c.cx << "," << c.cy << " r=" << c.r;
    }
  }
}

DecodedImage random_image(std::uint64_t w, std::uint64_t h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  // rgba holds w * h pixels of four bytes each: red, green, blue, alpha.
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(rng());
  // A share of fully clear and fully opaque pixels.
  for (std::size_t i = 0; i < w * h; ++i) {
    // Pixel 0 and every fifth after it are clear, the pixel after each of those is opaque, and the
    // rest keep random alpha.
    if (i % 5 == 0) img.rgba[i * 4 + 3] = 0;
    if (i % 5 == 1) img.rgba[i * 4 + 3] = 255;
  }
  return img;
}

TEST(BlitImage, MatchesReferenceAtAndBeyondEdges) {
  const DecodedImage img = random_image(13, 7, 99);
  struct Case {
    std::int32_t x, y;
  };
  // A 13 by 7 picture on a 20 by 12 frame: cases place it inside, over each edge, just beyond an
  // edge such as x = -13 or y = 12, and at int32 extremes.
  const Case cases[] = {{0, 0},   {3, 2},   {-5, -3}, {15, 9},  {-12, 0}, {0, -6},
                        {-13, 0}, {0, -7},  {20, 0},  {0, 12},  {kMin, kMin}, {kMax, kMax},
                        {kMax, 0}, {-2, 8}};
  for (const Case& c : cases) {
    FrameBuffer f(20, 12, kBack);
    // A varied colour per pixel, so a pixel blended from the wrong place shows up in the
    // comparison.
    for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    FrameBuffer expect = f;
    for (std::int64_t j = 0; j < 7; ++j) {
      for (std::int64_t i = 0; i < 13; ++i) {
        // Summed in 64 bits, so kMax + 12 stays exact and falls outside the frame.
        const std::int64_t px = c.x + i, py = c.y + j;
        if (px < 0 || py < 0 || px >= 20 || py >= 12) continue;
        const std::uint8_t* s = &img.rgba[(j * 13 + i) * 4];
        auto& p = expect.pixels[py * 20 + px];
        p = rule(p, s[0], s[1], s[2], s[3]);
      }
    }
    blit_image(f, c.x, c.y, img);
    EXPECT_EQ(f.pixels, expect.pixels) << c.x << "," << c.y;
  }
}

TEST(BlitImage, ClearEmptyAndShortPicturesLeaveTheFrame) {
  DecodedImage clear = random_image(8, 8, 3);
  for (std::size_t i = 0; i < 64; ++i) clear.rgba[i * 4 + 3] = 0;
  // Width 0 with height 5 and no bytes.
  DecodedImage empty{{}, 0, 5};
  DecodedImage short_data = random_image(8, 8, 4);
  short_data.height = 9;  // claims more rows than it holds
  for (const DecodedImage* img : {&clear, &empty, &short_data}) {
    FrameBuffer f(10, 10, kBack);
    blit_image(f, 1, 1, *img);
    // Even the eight rows that are present stay undrawn: a picture whose size claims more bytes
    // than rgba holds is skipped whole.
    EXPECT_EQ(changed(f), 0u);
  }
}

TEST(BlitImage, WeightedBlitScalesEachAlphaAndClips) {
  const DecodedImage img = random_image(13, 7, 42);
  struct Case {
    std::int32_t x, y;
    float weight;
  };
  const Case cases[] = {{0, 0, 0.9375f}, {-5, -3, 0.3f}, {15, 9, 0.61f}, {kMin, kMax, 0.5f}};
  for (const Case& c : cases) {
    FrameBuffer f(20, 12, kBack);
    for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    FrameBuffer expect = f;
    for (std::int64_t j = 0; j < 7; ++j) {
      for (std::int64_t i = 0; i < 13; ++i) {
        const std::int64_t px = std::int64_t{c.x} + i, py = std::int64_t{c.y} + j;
        if (px < 0 || py < 0 || px >= 20 || py >= 12) continue;
        const std::uint8_t* s = &img.rgba[(j * 13 + i) * 4];
        auto& p = expect.pixels[py * 20 + px];
        // Expected alpha is round(alpha * weight) with no clamp, as every weight here lies in (0,
        // 1]; e.g. alpha 255 at weight 0.9375 gives 239.
        p = rule(p, s[0], s[1], s[2], static_cast<std::uint32_t>(std::round(s[3] * c.weight)));
      }
    }
    blit_image_weighted(f, c.x, c.y, img, c.weight);
    EXPECT_EQ(f.pixels, expect.pixels) << c.x << "," << c.y;
  }
  // Weight 1 is the plain blit; weight 0 draws nothing.
  FrameBuffer plain(20, 12, kBack), full(20, 12, kBack), none(20, 12, kBack);
  blit_image(plain, 2, 1, img);
  blit_image_weighted(full, 2, 1, img, 1.0f);
  blit_image_weighted(none, 2, 1, img, 0.0f);
  EXPECT_EQ(full.pixels, plain.pixels);
  EXPECT_EQ(changed(none), 0u);
}

DecodedImage solid(std::uint64_t w, std::uint64_t h, std::uint8_t r, std::uint8_t g,
                   std::uint8_t b, std::uint8_t a) {
  DecodedImage img{std::vector<std::uint8_t>(w * h * 4), w, h};
  for (std::size_t i = 0; i < w * h; ++i) {
    img.rgba[i * 4] = r, img.rgba[i * 4 + 1] = g, img.rgba[i * 4 + 2] = b, img.rgba[i * 4 + 3] = a;
  }
  return img;
}

void put(DecodedImage& img, std::uint64_t i, std::uint64_t j, std::uint8_t r, std::uint8_t g,
         std::uint8_t b, std::uint8_t a) {
  // Row-major with four bytes per pixel and no bounds check, so callers keep i < width and j <
  // height.
  std::uint8_t* p = &img.rgba[(j * img.width + i) * 4];
  p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

TEST(NineSlice, OwnSizeWithoutInsetsBlitsOneTapPerPixel) {
  const DecodedImage img = random_image(9, 6, 21);
  FrameBuffer f(16, 12, kBack), expect(16, 12, kBack);
  // Destination edges are left, top, right, bottom: 3 + 9 = 12 and 2 + 6 = 8 give the picture's
  // own size, with no insets, full opacity and no tint.
  draw_image_nine_slice(f, img, {3, 2, 12, 8}, {}, {}, 1.0f, std::nullopt);
  blit_image(expect, 3, 2, img);
  EXPECT_EQ(f.pixels, expect.pixels);
}

TEST(NineSlice, HalfSizeAveragesBlocksByAlphaWeight) {
  // 2x2 blocks: one opaque red pixel and three clear ones give pure red at alpha 1/4; red
  // and blue opaque halves give their mean.
  DecodedImage img = solid(4, 2, 0, 0, 0, 0);
  put(img, 0, 0, 255, 0, 0, 255);
  put(img, 2, 0, 255, 0, 0, 255);
  put(img, 3, 0, 0, 0, 255, 255);
  put(img, 2, 1, 255, 0, 0, 255);
  put(img, 3, 1, 0, 0, 255, 255);
  // The frame is opaque black; the second pixel's block is opaque, so its mean replaces black
  // outright.
  FrameBuffer f(2, 1, 0xFF000000);
  draw_image_nine_slice(f, img, {0, 0, 2, 1}, {}, {}, 1.0f, std::nullopt);
  EXPECT_EQ(f.pixels[0], rule(0xFF000000, 255, 0, 0, 64));  // round(0.25 * 255) = 64
  EXPECT_EQ(f.pixels[1], 0xFF800080u);                     // round(127.5) = 128 each
}

TEST(NineSlice, StrongReductionTakesFourEvenlySpreadTaps) {
  // Reducing 16 columns to 2 reads columns 1, 3, 5, 7 and 9, 11, 13, 15 only.
  DecodedImage img = solid(16, 1, 0, 0, 0, 255);
  // Odd columns are white and even ones black, so reading any even column would pull a result
  // below pure white.
  for (std::uint64_t i = 1; i < 16; i += 2) put(img, i, 0, 255, 255, 255, 255);
  FrameBuffer f(2, 1, kBack);
  draw_image_nine_slice(f, img, {0, 0, 2, 1}, {}, {}, 1.0f, std::nullopt);
  EXPECT_EQ(f.pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(f.pixels[1], 0xFFFFFFFFu);
}

TEST(NineSlice, OversizedInsetsAreCutToHalf) {
  // Four coloured quadrants; insets far beyond half leave only the four corners, each a
  // quadrant scaled into a quarter of the destination.
  DecodedImage img = solid(4, 4, 0, 0, 0, 255);
  for (std::uint64_t j = 0; j < 4; ++j) {
    for (std::uint64_t i = 0; i < 4; ++i) {
      put(img, i, j, i < 2 ? 200 : 10, j < 2 ? 150 : 20, 77, 255);
    }
  }
  FrameBuffer f(8, 8, kBack);
  // Source insets of 10 on a 4-pixel side and destination insets of 50 on an 8-pixel side exceed
  // half. Cut to 2 and 4, each 2 by 2 source quadrant fills a 4 by 4 quarter and no edge or centre
  // piece remains.
  draw_image_nine_slice(f, img, {0, 0, 8, 8}, {10, 10, 10, 10}, {50, 50, 50, 50}, 1.0f,
                        std::nullopt);
  for (std::uint64_t y = 0; y < 8; ++y) {
    for (std::uint64_t x = 0; x < 8; ++x) {
      // Quadrant colour: red 200 on the left and 10 on the right, green 150 on top and 20 below,
      // blue 77 everywhere.
      const std::uint32_t want = 0xFF000000u | (x < 4 ? 200u : 10u) << 16 | (y < 4 ? 150u : 20u) << 8 | 77u;
      EXPECT_EQ(f.pixels[y * 8 + x], want) << x << "," << y;
    }
  }
}

TEST(NineSlice, PiecesRoundTheirOwnStartAndSize) {
  // Red, green and blue half-transparent source columns become the left, centre and right
  // pieces. Rounded separately, neighbouring pieces may share a column (blended by both) or
  // leave one untouched between them.
  DecodedImage img = solid(3, 1, 0, 0, 0, 128);
  put(img, 0, 0, 255, 0, 0, 128);
  put(img, 1, 0, 0, 255, 0, 128);
  put(img, 2, 0, 0, 0, 255, 128);
  // Each source column has alpha 128, so a column blended by two pieces shows one rule inside the
  // other, e.g. green(red(kBack)).
  const auto red = [](std::uint32_t p) { return rule(p, 255, 0, 0, 128); };
  const auto green = [](std::uint32_t p) { return rule(p, 0, 255, 0, 128); };
  const auto blue = [](std::uint32_t p) { return rule(p, 0, 0, 255, 128); };
  struct Case {
    float left, inset;
    std::vector<std::uint32_t> want;
  };
  const Case cases[] = {
      // Cut lines 0.5, 2, 4, 5.5: left covers columns 1-2, centre 2-3, right 4-5.
      {0.5f, 1.5f, {kBack, red(kBack), green(red(kBack)), green(kBack), blue(kBack), blue(kBack), kBack}},
      // Cut lines 0.4, 1.6, 4.2, 5.4: left covers column 0, centre 2-4, right 4.
      {0.4f, 1.2f, {red(kBack), kBack, green(kBack), green(kBack), blue(green(kBack)), kBack, kBack}},
  };
  for (const Case& c : cases) {
    FrameBuffer f(7, 1, kBack);
    // The destination spans c.left to c.left + 5 with one-column source insets at left and right,
    // so each piece draws exactly one source column.
    draw_image_nine_slice(f, img, {c.left, 0, c.left + 5, 1}, {1, 0, 1, 0}, {c.inset, 0, c.inset, 0},
                          1.0f, std::nullopt);
    EXPECT_EQ(f.pixels, c.want) << "left " << c.left << " inset " << c.inset;
  }
}

TEST(NineSlice, OpacityAndTint) {
  DecodedImage soft = solid(5, 1, 10, 200, 90, 0);
  // Alphas are 0, 60, 120, 180 and 240, so pixel 0 stays clear at any opacity.
  for (std::uint64_t i = 0; i < 5; ++i) put(soft, i, 0, 10, 200, 90, static_cast<std::uint8_t>(i * 60));
  struct Case {
    float opacity;
    std::optional<Rgb> tint;
    bool draws;
  };
  // Opacity 7.5 behaves as 1, and 0, negative and NaN draw nothing; a tint replaces the three
  // colour channels and keeps the picture's alpha.
  const Case cases[] = {{1.0f, std::nullopt, true},  {7.5f, std::nullopt, true},
                        {0.0f, std::nullopt, false}, {-1.0f, std::nullopt, false},
                        {NAN, std::nullopt, false},  {1.0f, Rgb{255, 0, 40}, true},
                        {0.5f, Rgb{255, 0, 40}, true}};
  for (const Case& c : cases) {
    FrameBuffer f(5, 1, kBack);
    draw_image_nine_slice(f, soft, {0, 0, 5, 1}, {}, {}, c.opacity, c.tint);
    const float op = c.opacity > 1 ? 1.0f : c.opacity;
    for (std::uint64_t i = 0; i < 5; ++i) {
      std::uint32_t want = kBack;
      if (c.draws) {
        // E.g. pixel 1 at opacity 0.5: round(60 / 255 * 0.5 * 255) = 30.
        const auto a = static_cast<std::uint32_t>(std::round(static_cast<float>(i * 60) / 255.0f * op * 255.0f));
        want = c.tint ? rule(kBack, c.tint->r, c.tint->g, c.tint->b, a) : rule(kBack, 10, 200, 90, a);
      }
      EXPECT_EQ(f.pixels[i], want) << "opacity " << c.opacity << " pixel " << i;
    }
  }
}

TEST(NineSlice, PartlyOutsideDrawsTheSamePixelsAsInsideALargerFrame) {
  // The part of a stretched picture that lands in a small frame equals the same region of
  // the draw into a frame large enough to hold all of it.
  const DecodedImage img = random_image(12, 9, 5);
  const EdgesF src_insets{3, 2, 4, 3}, dst_insets{5, 4, 6, 5};
  FrameBuffer big(60, 50, kBack);
  // Opacity 0.8 and insets on every side, so all nine pieces are scaled and translucent.
  draw_image_nine_slice(big, img, {10, 12, 47, 41}, src_insets, dst_insets, 0.8f, std::nullopt);
  struct Case {
    int ox, oy;  // where the small frame sits in the big one
  };
  // Each 16 by 12 window lies inside the 60 by 50 frame: at its corner, in the interior, towards
  // the bottom right and along the edges.
  for (Case c : {Case{0, 0}, Case{8, 10}, Case{40, 35}, Case{12, 30}, Case{38, 5}}) {
    FrameBuffer small(16, 12, kBack);
    const float fx = static_cast<float>(c.ox), fy = static_cast<float>(c.oy);
    // The destination shifts by the window's offset, so clipping must not change where pieces
    // start or how they are sampled.
    draw_image_nine_slice(small, img, {10 - fx, 12 - fy, 47 - fx, 41 - fy}, src_insets, dst_insets,
                          0.8f, std::nullopt);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(small.pixels[y * 16 + x], big.pixels[(y + c.oy) * 60 + x + c.ox])
            << "frame at " << c.ox << "," << c.oy << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(NineSlice, HugeAndBrokenGeometryStaysBoundedAndClipped) {
  const DecodedImage img = solid(6, 6, 40, 50, 60, 255);
  struct Case {
    EdgesF dest, src, dst;
    bool fills;  // covers the whole frame
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Only the first case checks pixels: a rectangle far past every edge fills the frame with the
  // solid colour 40, 50, 60, i.e. 0xFF28323C. The others (insets beyond half, NaN or infinite
  // edges, zero width, right edge before left) are run only to show the call returns.
  const Case cases[] = {
      {{-1e9f, -1e9f, 1e9f, 1e9f}, {}, {}, true},
      {{-3e9f, -3e9f, 3e9f, 3e9f}, {2, 2, 2, 2}, {1e8f, 1e8f, 1e8f, 1e8f}, false},
      {{NAN, 0, 10, 10}, {}, {}, false},
      {{0, 0, inf, inf}, {}, {}, false},
      {{0, 0, 10, 10}, {NAN, -5, 1e30f, NAN}, {-inf, NAN, 3, 1e30f}, false},
      {{5, 5, 5, 9}, {}, {}, false},
      {{9, 0, 2, 10}, {}, {}, false},
  };
  for (const Case& c : cases) {
    FrameBuffer f(10, 10, kBack);
    draw_image_nine_slice(f, img, c.dest, c.src, c.dst, 1.0f, std::nullopt);
    if (c.fills) {
      for (auto p : f.pixels) EXPECT_EQ(p, 0xFF28323Cu);
    }
  }
}

}  // namespace
}  // namespace ossivane::pixels
