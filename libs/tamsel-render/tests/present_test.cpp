/*
 * Tests for the presenter: fit_frame's rectangles, build_samples' tap tables, present_frame
 * against a pixel-by-pixel reference, and each kernel level against the scalar one. random_frame
 * makes seeded rows and frames, so every case repeats exactly. reference rebuilds the expected
 * window from fit_frame and build_samples alone, so present_frame, with its cache and kernels,
 * must match it bit for bit. Inside a test, one PresentCache is carried across calls to check when
 * its tables are rebuilt, emptied or left untouched. The last test maps a single row wider than
 * 2^31 pixels so that the column taps reach past signed 32-bit indices.
 */
#include "tamsel/render/present.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <random>
#include <vector>

#include "../src/present_kernels.hpp"

namespace tamsel::render {
namespace {

// kFill is the colour passed for the letterbox bars, and kStale is written into windows beforehand
// so any pixel a call leaves unwritten is still visible.
constexpr std::uint32_t kFill = 0xFF050209;
constexpr std::uint32_t kStale = 0xDEADBEEF;

// With opaque false the alpha byte is random too, which shows that smooth output forces alpha to
// 0xFF while nearest output copies the source pixel as it is.
std::vector<std::uint32_t> random_frame(std::uint32_t w, std::uint32_t h, std::uint32_t seed,
                                        bool opaque = true) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> f(std::size_t{w} * h);
  for (auto& p : f) p = opaque ? (0xFF000000u | (rng() & 0xFFFFFF)) : static_cast<std::uint32_t>(rng());
  return f;
}

// The scaled frame computed pixel by pixel from the sample tables.
std::vector<std::uint32_t> reference(const std::vector<std::uint32_t>& src, std::uint32_t sw,
                                     std::uint32_t sh, std::uint32_t ww, std::uint32_t wh,
                                     bool smooth) {
  // Pre-filled with kFill, so everything outside r already holds the letterbox colour.
  std::vector<std::uint32_t> out(std::size_t{ww} * wh, kFill);
  const PresentRect r = fit_frame(sw, sh, ww, wh);
  const auto cols = build_samples(r.width, sw);
  const auto rows = build_samples(r.height, sh);
  for (std::uint32_t i = 0; i < r.height; ++i) {
    const auto [r0, r1, wy] = rows[i];
    for (std::uint32_t j = 0; j < r.width; ++j) {
      const auto [c0, c1, wx] = cols[j];
      std::uint32_t v;
      // Columns are blended first within each of the two rows, then the rows are blended, each
      // step rounding with +128 before >>8, in the same order as lerp_columns then lerp_rows.
      // Example channel: p00 0, p01 255, wx 64 gives (255·64 + 128) >> 8 = 16448 >> 8 = 64.
      if (smooth) {
        const std::uint32_t p00 = src[r0 * sw + c0], p01 = src[r0 * sw + c1];
        const std::uint32_t p10 = src[r1 * sw + c0], p11 = src[r1 * sw + c1];
        v = 0xFF000000u;
        // Only the three low bytes are blended; the alpha byte stays the 0xFF set just above.
        for (int sh8 = 0; sh8 < 24; sh8 += 8) {
          auto ch = [&](std::uint32_t p) { return (p >> sh8) & 0xFF; };
          const std::uint32_t top = (ch(p01) * wx + ch(p00) * (256 - wx) + 128) >> 8;
          const std::uint32_t bottom = (ch(p11) * wx + ch(p10) * (256 - wx) + 128) >> 8;
          v |= ((top * (256 - wy) + bottom * wy + 128) >> 8) << sh8;
        }
      } else {
        // A weight below 128 takes the first tap, so a weight of exactly 128 takes the second.
        v = src[(wy < 128 ? r0 : r1) * sw + (wx < 128 ? c0 : c1)];
      }
      out[std::size_t{r.y + i} * ww + r.x + j] = v;
    }
  }
  return out;
}

// Fields in order: valid flag, x, y, width, height, then the window size and the frame size. For
// 1000x1000 the height is 1000·1080/1920 = 562.5, rounded to 563, and y is (1000−563)/2 = 218.5,
// truncated to 218. For 3000x1000 the width is 1777.8, giving 1778, and x is 611. A zero-sized
// window gives the all-zero, invalid rect.
TEST(FitFrame, RectanglesForWindowSizes) {
  struct Case {
    std::uint32_t ww, wh;
    PresentRect want;
  };
  const Case cases[] = {
      {1920, 1080, {1, 0, 0, 1920, 1080, 1920, 1080, 1920, 1080}},
      {1280, 720, {1, 0, 0, 1280, 720, 1280, 720, 1920, 1080}},
      {2560, 1440, {1, 0, 0, 2560, 1440, 2560, 1440, 1920, 1080}},
      {1000, 1000, {1, 0, 218, 1000, 563, 1000, 1000, 1920, 1080}},
      {3000, 1000, {1, 611, 0, 1778, 1000, 3000, 1000, 1920, 1080}},
      {1921, 1080, {1, 0, 0, 1920, 1080, 1921, 1080, 1920, 1080}},
      {640, 360, {1, 0, 0, 640, 360, 640, 360, 1920, 1080}},
      {1, 1, {1, 0, 0, 1, 1, 1, 1, 1920, 1080}},
      {0, 1080, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_frame(1920, 1080, c.ww, c.wh), c.want) << c.ww << "x" << c.wh;
  }
}

// The expected taps place output j at source position (j+0.5)·src/dst − 0.5. For 1920→1280, j=1
// gives 1.75, so taps 1 and 2 with weight 0.75·256 = 192. When enlarging, positions before 0 clamp
// to {0,1,0} and the last one to {3,3,0}. Equal sizes give weight 0 throughout, and a one-pixel
// source gives {0,0,0}.
TEST(BuildSamples, ReducingAndEnlarging) {
  const auto reduce = build_samples(1280, 1920);
  ASSERT_EQ(reduce.size(), 1280u);
  EXPECT_EQ(reduce[0], (PresentSample{0, 1, 64}));
  EXPECT_EQ(reduce[1], (PresentSample{1, 2, 192}));
  EXPECT_EQ(reduce[2], (PresentSample{3, 4, 64}));
  EXPECT_EQ(reduce[3], (PresentSample{4, 5, 192}));
  EXPECT_EQ(build_samples(8, 4), (std::vector<PresentSample>{
                                     {0, 1, 0}, {0, 1, 64}, {0, 1, 192}, {1, 2, 64},
                                     {1, 2, 192}, {2, 3, 64}, {2, 3, 192}, {3, 3, 0}}));
  for (const PresentSample& s : build_samples(1920, 1920)) EXPECT_EQ(s.weight, 0);
  EXPECT_EQ(build_samples(3, 1), (std::vector<PresentSample>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST(PresentFrame, EqualSizeIsACopy) {
  const auto src = random_frame(1920, 1080, 1, false);
  std::vector<std::uint32_t> win(1920 * 1080, kStale);
  PresentCache cache;
  // The 1000x1000 call builds tables, so the next call checks that an equal size empties them
  // again rather than reusing them.
  present_frame(cache, src, 1920, 1080, win, 1000, 1000, kFill, true);  // fills the tables
  std::vector<std::uint32_t> win2(1920 * 1080, kStale);
  const PresentRect r = present_frame(cache, src, 1920, 1080, win2, 1920, 1080, kFill, true);
  EXPECT_EQ(r, (PresentRect{1, 0, 0, 1920, 1080, 1920, 1080, 1920, 1080}));
  // The frame has random alpha, so equality shows that the equal-size path copies pixels whole.
  EXPECT_EQ(win2, src);
  EXPECT_TRUE(cache.column_samples.empty());
  EXPECT_TRUE(cache.row_samples.empty());
  EXPECT_EQ(cache.window_width, 1920u);
  EXPECT_EQ(cache.window_height, 1080u);
  EXPECT_EQ(cache.rect, r);
}

// The fitted width is still 1920, so the tables are built but every tap is an identity. Each row
// must come out as a plain copy, with the spare last column left at kFill.
TEST(PresentFrame, OnePixelWiderWindowCopiesThroughTheTables) {
  const auto src = random_frame(1920, 1080, 2);
  std::vector<std::uint32_t> win(1921 * 1080, kStale);
  PresentCache cache;
  const PresentRect r = present_frame(cache, src, 1920, 1080, win, 1921, 1080, kFill, true);
  EXPECT_EQ(r.x, 0u);
  EXPECT_EQ(r.width, 1920u);
  for (std::size_t y = 0; y < 1080; ++y) {
    ASSERT_TRUE(std::equal(src.begin() + y * 1920, src.begin() + (y + 1) * 1920, win.begin() + y * 1921)) << y;
    ASSERT_EQ(win[y * 1921 + 1920], kFill);
  }
}

TEST(PresentFrame, LetterboxRowsKeepTheFillColour) {
  const auto src = random_frame(1920, 1080, 3);
  std::vector<std::uint32_t> win(1000 * 1000, kStale);
  PresentCache cache;
  present_frame(cache, src, 1920, 1080, win, 1000, 1000, kFill, true);
  // The image covers rows 218 to 780 (218 + 563 = 781), so these are the bar rows next to both of
  // its edges and at both window edges.
  for (std::size_t y : {0u, 217u, 781u, 999u}) {
    for (std::size_t x = 0; x < 1000; ++x) ASSERT_EQ(win[y * 1000 + x], kFill) << x << "," << y;
  }
  for (std::size_t x = 0; x < 1000; ++x) ASSERT_NE(win[218 * 1000 + x], kFill);
}

// The cases cover enlarging, reducing, one equal dimension, a 1x1 window, one-row and one-column
// sources, and very uneven ratios. The seed mixes the source and window widths.
TEST(PresentFrame, MatchesPixelByPixelReference) {
  struct Case {
    std::uint32_t sw, sh, ww, wh;
  };
  const Case cases[] = {
      {37, 23, 80, 50},   {37, 23, 20, 11},  {37, 23, 37, 40},  {37, 23, 100, 23},
      {37, 23, 1, 1},     {37, 23, 3, 200},  {5, 3, 17, 9},     {64, 36, 61, 35},
      {1, 1, 9, 4},       {1, 7, 5, 5},      {200, 1, 33, 33},  {16, 9, 333, 250},
  };
  for (bool opaque : {true, false}) {
    for (const Case& c : cases) {
      const auto src = random_frame(c.sw, c.sh, c.sw * 131 + c.ww, opaque);
      for (bool smooth : {true, false}) {
        std::vector<std::uint32_t> win(std::size_t{c.ww} * c.wh, kStale);
        PresentCache cache;
        present_frame(cache, src, c.sw, c.sh, win, c.ww, c.wh, kFill, smooth);
        EXPECT_EQ(win, reference(src, c.sw, c.sh, c.ww, c.wh, smooth))
            << c.sw << "x" << c.sh << " into " << c.ww << "x" << c.wh << (smooth ? " smooth" : " nearest");
      }
    }
  }
}

TEST(PresentFrame, FullFrameIntoCommonWindowsMatchesReference) {
  const auto src = random_frame(1920, 1080, 4);
  for (auto [ww, wh] : {std::pair{2560u, 1440u}, std::pair{1280u, 720u}, std::pair{1366u, 768u}}) {
    for (bool smooth : {true, false}) {
      std::vector<std::uint32_t> win(std::size_t{ww} * wh, kStale);
      PresentCache cache;
      present_frame(cache, src, 1920, 1080, win, ww, wh, kFill, smooth);
      // EXPECT_TRUE on == reports only the size and mode on failure instead of printing millions
      // of pixels.
      EXPECT_TRUE(win == reference(src, 1920, 1080, ww, wh, smooth)) << ww << "x" << wh << smooth;
    }
  }
}

TEST(PresentFrame, InvalidSizesAndShortBuffersWriteNothing) {
  const auto src = random_frame(40, 30, 5);
  struct Case {
    std::uint32_t sw, sh;
    std::size_t src_len;
    std::uint32_t ww, wh;
    std::size_t win_len;
  };
  // Cases: zero sizes, a source or window buffer one pixel short, a height of 31 needing 1240
  // pixels from 1200, a 40x30 window in a 1199-pixel buffer, and sizes whose product far exceeds
  // the buffer.
  const Case cases[] = {
      {0, 30, 1200, 80, 60, 4800},  {40, 0, 1200, 80, 60, 4800}, {40, 30, 1200, 0, 60, 4800},
      {40, 30, 1200, 80, 0, 4800},  {40, 30, 1199, 80, 60, 4800}, {40, 30, 1200, 80, 60, 4799},
      {40, 31, 1200, 80, 60, 4800}, {40, 30, 1200, 40, 30, 1199},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 1200, 80, 60, 4800},
  };
  for (const Case& c : cases) {
    PresentCache cache;
    std::vector<std::uint32_t> win0(4800, kStale);
    // A valid call first gives the cache state, so the failing call below can be shown to leave it
    // unchanged.
    present_frame(cache, src, 40, 30, win0, 80, 60, kFill, true);
    const PresentCache before = cache;
    std::vector<std::uint32_t> win(4800, kStale);
    const PresentRect r = present_frame(cache, std::span(src).first(c.src_len), c.sw, c.sh,
                                        std::span(win).first(c.win_len), c.ww, c.wh, kFill, true);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(win, std::vector<std::uint32_t>(4800, kStale));
    EXPECT_EQ(cache.builds, before.builds);
    EXPECT_EQ(cache.rect, before.rect);
    EXPECT_EQ(cache.column_samples, before.column_samples);
  }
}

TEST(PresentFrame, TablesAreRebuiltOnlyWhenASizeChanges) {
  const auto src = random_frame(64, 36, 6);
  std::vector<std::uint32_t> win(200 * 200);
  PresentCache cache;
  auto present = [&](std::uint32_t ww, std::uint32_t wh, bool smooth = true) {
    return present_frame(cache, src, 64, 36, win, ww, wh, kFill, smooth);
  };
  // 64x36 into 100x60 is width-limited: the height is 100·36/64 = 56.25, giving 56, hence 56 row
  // samples. Switching smooth off reuses the tables.
  present(100, 60);
  present(100, 60, false);
  EXPECT_EQ(cache.builds, 1u);
  EXPECT_EQ(cache.column_samples.size(), 100u);
  EXPECT_EQ(cache.row_samples.size(), 56u);
  present(120, 90);
  // Only one window size is cached, so returning to 100x60 after 120x90 builds again.
  present(100, 60);
  EXPECT_EQ(cache.builds, 3u);
  present(64, 36);  // equal size: lists emptied, no build
  EXPECT_EQ(cache.builds, 3u);
  EXPECT_TRUE(cache.column_samples.empty());
  const PresentRect r = present(100, 60);
  EXPECT_EQ(cache.builds, 4u);
  EXPECT_EQ(cache.rect, r);
  EXPECT_EQ(cache.window_width, 100u);
  EXPECT_EQ(cache.frame_height, 36u);
  // A cache whose lists no longer fit its sizes is rebuilt rather than trusted.
  cache.work.columns.i0.clear();
  present(100, 60);
  EXPECT_EQ(cache.builds, 5u);
}

// Each trial builds random column tables and compares every supported vector level with the scalar
// results. Without SSE2 or AVX2, levels is empty and only the scalar fused functions are checked
// against their composed parts.
TEST(PresentKernels, VectorPathsEqualScalar) {
  using kernels::Level;
  std::mt19937 rng(77);
  std::vector<Level> levels;
  for (Level l : {Level::sse2, Level::avx2}) {
    if (kernels::level_supported(l)) levels.push_back(l);
  }
  for (int trial = 0; trial < 3000; ++trial) {
    // Real tables step through the row a pixel or two at a time and end at its last pixel;
    // random ones jump anywhere; scaled ones repeat their taps. Widths below and around the
    // load windows included, and rows long enough for the streaming stores at every alignment.
    const std::uint32_t widths[] = {1, 5, 8, 9, 10, 16, 17, 40, 300};
    // Widths below, at and just past 4, 8 and 16 pixels, plus 40 and 300.
    const std::uint32_t width = widths[rng() % 9];
    const auto src = random_frame(width, 1, rng(), false);
    const bool local = trial % 3 != 0;
    // Every fourth trial has 64 to 213 outputs; the others have 0 to 44, zero included.
    const std::size_t n = trial % 4 == 0 ? 64 + rng() % 150 : rng() % 45;
    const std::size_t shift = rng() % 8;  // output start, in pixels past an aligned address
    std::vector<std::uint32_t> i0(n), i1(n), idx(n);
    std::vector<std::uint16_t> weight(n);
    // Local tables walk forward 0 to 2 pixels per output and stop at the last pixel; the others
    // draw any column.
    std::uint32_t at = local ? rng() % width : 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (local) at = std::min<std::uint32_t>(at + rng() % 3, width - 1);
      i0[j] = local ? at : rng() % width;
      i1[j] = std::min<std::uint32_t>(i0[j] + 1, width - 1);
      idx[j] = local ? i1[j] : rng() % width;
      // Whole pixels, even weights (the byte multiply-add blocks) or any weight.
      const std::uint32_t w = trial % 5 == 0   ? (rng() % 2) * 256
                              : trial % 5 == 1 ? rng() % 129 * 2
                                               : rng() % 257;
      weight[j] = static_cast<std::uint16_t>(w);
    }
    if (trial % 8 == 7) {
      // A scaled row's own table: the same taps block after block, as most window sizes give.
      const std::vector<PresentSample> samples = build_samples(static_cast<std::uint32_t>(n), width);
      for (std::size_t j = 0; j < n; ++j) {
        i0[j] = samples[j].i0;
        i1[j] = samples[j].i1;
        weight[j] = samples[j].weight;
        // The gather index follows the same nearest rule as reference: a weight below 128 takes
        // i0.
        idx[j] = samples[j].weight < 128 ? i0[j] : i1[j];
      }
    }
    kernels::ColumnTables tables;
    tables.build(i0.data(), i1.data(), weight.data(), n, width);
    const auto top = random_frame(static_cast<std::uint32_t>(n), 1, rng(), false);
    const auto bottom = random_frame(static_cast<std::uint32_t>(n), 1, rng(), false);
    // wy is 0 on multiples of 7, 256 on the other multiples of 11, and random in 0..256 otherwise.
    const std::uint32_t wy = trial % 7 == 0 ? 0 : trial % 11 == 0 ? 256 : rng() % 257;
    const bool no_top = trial % 6 == 0;
    std::vector<std::uint32_t> want_cols(n), want_rows(n), want_gather(n), want_fused(n);
    kernels::lerp_columns(Level::scalar, src.data(), tables, want_cols.data());
    kernels::lerp_rows(Level::scalar, top.data(), bottom.data(), wy, want_rows.data(), n);
    kernels::gather(Level::scalar, src.data(), width, idx.data(), want_gather.data(), n);
    std::vector<std::uint32_t> scratch(n);
    kernels::filter_and_blend(Level::scalar, src.data(), tables, no_top ? nullptr : top.data(), wy,
                              scratch.data(), true, want_fused.data());
    // The kept filtered row of the fused scalar call must equal plain lerp_columns.
    ASSERT_EQ(scratch, want_cols);
    // The reversed row has the same width, so the same tables filter it into a second, different
    // row to act as the bottom.
    const std::vector<std::uint32_t> mirror(src.rbegin(), src.rend());
    std::vector<std::uint32_t> want_mirror(n), want_two(n);
    kernels::lerp_columns(Level::scalar, mirror.data(), tables, want_mirror.data());
    kernels::lerp_rows(Level::scalar, want_cols.data(), want_mirror.data(), wy, want_two.data(), n);
    // A third row under the mirror, blended with another weight.
    const auto third = random_frame(width, 1, rng(), false);
    const std::uint32_t wy1 = trial % 13 == 0 ? 256 : rng() % 257;
    std::vector<std::uint32_t> want_third(n), want_second(n);
    kernels::lerp_columns(Level::scalar, third.data(), tables, want_third.data());
    kernels::lerp_rows(Level::scalar, want_mirror.data(), want_third.data(), wy1,
                       want_second.data(), n);
    // The scalar three-into-two call is checked against its composed parts before any vector level
    // runs.
    for (bool keep : {true, false}) {
      std::vector<std::uint32_t> scratch3(n), last(n), out0(n), out1(n);
      kernels::filter_three_and_blend_two(Level::scalar, src.data(), mirror.data(), third.data(),
                                          tables, wy, wy1, scratch3.data(), last.data(), keep,
                                          out0.data(), out1.data());
      ASSERT_EQ(out0, want_two);
      ASSERT_EQ(out1, want_second);
      if (keep) {
        ASSERT_EQ(last, want_third);
      }
    }
    // Drawn once per trial, so every level writes its second output at the same offset.
    const std::size_t shift1 = rng() % 8;
    for (Level l : levels) {
      // got starts shift pixels past a 32-byte boundary; n + shift is at most 220, which fits in
      // 264. The buffer is static, so earlier contents remain and only the first n pixels are
      // compared.
      alignas(32) static std::uint32_t buffer[256 + 8];
      std::uint32_t* got = buffer + shift;
      auto result = [&] { return std::vector<std::uint32_t>(got, got + n); };
      kernels::lerp_columns(l, src.data(), tables, got);
      ASSERT_EQ(result(), want_cols) << static_cast<int>(l) << " n=" << n;
      kernels::lerp_rows(l, top.data(), bottom.data(), wy, got, n);
      // lerp_rows may use streaming stores, so the fence comes before got is read back.
      kernels::store_fence();
      ASSERT_EQ(result(), want_rows) << static_cast<int>(l) << " n=" << n << " wy=" << wy;
      kernels::gather(l, src.data(), width, idx.data(), got, n);
      ASSERT_EQ(result(), want_gather) << static_cast<int>(l) << " n=" << n;
      for (bool keep : {true, false}) {
        std::vector<std::uint32_t> filtered(n);
        kernels::filter_and_blend(l, src.data(), tables, no_top ? nullptr : top.data(), wy,
                                  filtered.data(), keep, got);
        kernels::store_fence();
        ASSERT_EQ(result(), want_fused) << static_cast<int>(l) << " n=" << n << " wy=" << wy;
        if (keep) {
          ASSERT_EQ(filtered, want_cols) << static_cast<int>(l) << " n=" << n;
        }
      }
      // Two rows at once: the source row and its mirror image as the bottom.
      for (int keeps = 0; keeps < 4; ++keeps) {
        std::vector<std::uint32_t> f0(n), f1(n);
        kernels::filter_two_and_blend(l, src.data(), mirror.data(), tables, wy, f0.data(),
                                      keeps & 1, f1.data(), keeps & 2, got);
        kernels::store_fence();
        ASSERT_EQ(result(), want_two) << static_cast<int>(l) << " n=" << n << " wy=" << wy;
        if (keeps & 1) {
          ASSERT_EQ(f0, want_cols);
        }
        if (keeps & 2) {
          ASSERT_EQ(f1, want_mirror);
        }
      }
      // Three rows into two, the second output at its own alignment.
      for (bool keep : {true, false}) {
        // A separate buffer lets out1 sit at its own alignment, independent of out0.
        alignas(32) static std::uint32_t buffer1[256 + 8];
        std::uint32_t* got1 = buffer1 + shift1;
        std::vector<std::uint32_t> scratch3(n), last(n);
        kernels::filter_three_and_blend_two(l, src.data(), mirror.data(), third.data(), tables,
                                            wy, wy1, scratch3.data(), last.data(), keep, got,
                                            got1);
        kernels::store_fence();
        ASSERT_EQ(result(), want_two) << static_cast<int>(l) << " n=" << n << " wy=" << wy;
        ASSERT_EQ(std::vector<std::uint32_t>(got1, got1 + n), want_second)
            << static_cast<int>(l) << " n=" << n << " wy1=" << wy1;
        if (keep) {
          ASSERT_EQ(last, want_third) << static_cast<int>(l) << " n=" << n;
        }
      }
    }
  }
}

TEST(PresentKernels, GathersOnlyTakeColumnsThatFitTheirSignedIndices) {
  struct Case {
    std::size_t width;
    bool fits;
  };
  // The limit is inclusive: width 0x80000000 has largest index 0x7FFFFFFF, which fits a signed
  // 32-bit value; width 0x80000001 needs index 0x80000000, which does not.
  const Case cases[] = {
      {1, true},           {1920, true},          {0x7FFFFFFFu, true}, {0x80000000u, true},
      {0x80000001u, false}, {0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) EXPECT_EQ(kernels::gather_indices_fit(c.width), c.fits) << c.width;
}

// A one-row frame wider than the signed 32-bit column indices reach. The mapping is reserved,
// not committed: only the pages the sample tables touch get memory.
TEST(PresentFrame, FrameWiderThanSignedIndicesMatchesReference) {
  // 0xC0000000 four-byte pixels is 12 GiB of address space, so bytes needs a 64-bit size_t.
  constexpr std::uint32_t kWidth = 0xC0000000u;  // a third of the columns past 2^31
  const std::size_t bytes = std::size_t{kWidth} * sizeof(std::uint32_t);
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // Where the address space or the overcommit policy refuses the mapping, the test is skipped, not
  // failed.
  if (map == MAP_FAILED) GTEST_SKIP() << "cannot reserve " << bytes << " bytes";
  // Unmaps on every exit from the test body, including the early return of a failed ASSERT.
  struct Unmap {
    void* at;
    std::size_t bytes;
    ~Unmap() { munmap(at, bytes); }
  } unmap{map, bytes};
  const std::span<std::uint32_t> src(static_cast<std::uint32_t*>(map), kWidth);
  for (std::uint32_t ww : {67u, 300u}) {
    // Random pixels wherever a column reads, and at the row's end.
    std::mt19937 rng(ww);
    // Only the tapped pixels get random values; the rest of the anonymous mapping reads as zero.
    for (const PresentSample& s : build_samples(ww, kWidth)) {
      src[s.i0] = static_cast<std::uint32_t>(rng());
      src[s.i1] = static_cast<std::uint32_t>(rng());
    }
    // The last samples clamp to the final pixel, so the row's end is filled whatever the taps hit.
    for (std::uint32_t x = kWidth - 20; x < kWidth; ++x) src[x] = static_cast<std::uint32_t>(rng());
    for (bool smooth : {true, false}) {
      std::vector<std::uint32_t> win(ww, kStale);
      PresentCache cache;
      const PresentRect r = present_frame(cache, src, kWidth, 1, win, ww, 1, kFill, smooth);
      // A one-row frame in a one-row window fills the window exactly, so the rect has no offset.
      ASSERT_EQ(r, (PresentRect{1, 0, 0, ww, 1, ww, 1, kWidth, 1}));
      std::vector<std::uint32_t> want(ww);
      const auto cols = build_samples(ww, kWidth);
      // With one source row the row weight is 0 and the row blend returns its top input unchanged,
      // so only the column blend is computed.
      for (std::uint32_t j = 0; j < ww; ++j) {
        const auto [c0, c1, wx] = cols[j];
        if (!smooth) {
          // Nearest copies the whole pixel, alpha included.
          want[j] = src[wx < 128 ? c0 : c1];
          continue;
        }
        // Smooth output always has alpha 0xFF; only the three colour channels are blended.
        want[j] = 0xFF000000u;
        for (int sh8 = 0; sh8 < 24; sh8 += 8) {
          const std::uint32_t a = (src[c0] >> sh8) & 0xFF, b = (src[c1] >> sh8) & 0xFF;
          want[j] |= ((b * wx + a * (256 - wx) + 128) >> 8) << sh8;
        }
      }
      EXPECT_EQ(win, want) << ww << (smooth ? " smooth" : " nearest");
    }
  }
}

}  // namespace
}  // namespace tamsel::render
