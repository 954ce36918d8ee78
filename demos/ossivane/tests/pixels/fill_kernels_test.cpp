#include "pixels/fill_kernels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace ossivane::pixels::kernels {
namespace {

// The blend rule channel by channel, written out apart from the code under test.
std::uint32_t rule(std::uint32_t old, std::uint32_t color) {
  const std::uint32_t a = color >> 24;
  if (a == 0) return old;
  auto ch = [&](int shift) {
    return ((((color >> shift) & 0xFF) * a + ((old >> shift) & 0xFF) * (255 - a)) / 255) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// Each fill over its columns below n, one fill after the other.
void fills_one_by_one(std::vector<std::uint32_t>& row, std::size_t at, std::size_t n,
                      const std::vector<SpanFill>& fills) {
  for (const SpanFill& f : fills) {
    for (std::size_t i = f.begin; i < f.end && i < n; ++i) row[at + i] = rule(row[at + i], f.color);
  }
}

std::vector<Level> levels() {
  std::vector<Level> out;
  for (Level l : {Level::scalar, Level::sse2, Level::avx2}) {
    if (level_supported(l)) out.push_back(l);
  }
  return out;
}

const char* name(Level l) {
  return l == Level::scalar ? "scalar" : l == Level::sse2 ? "sse2" : "avx2";
}

enum class Base { Frame, Picture, Color };

// The three kernels on random rows: lengths around the vector widths, unaligned starts,
// stacks longer than one sweep, fills that are empty, reach past the row, or have alpha 0 or
// 255; picture rows opaque or with pixels that are not, where storing stops. The pixels on
// both sides of the row, and those from the picture's first pixel that is not opaque on, stay
// as they were.
TEST(FillKernels, EveryLevelEqualsTheFillsOneByOne) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<std::uint32_t> any;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::size_t n = trial % 7 == 0 ? 1920 : rng() % 90;
    const std::size_t at = 1 + rng() % 9;  // guard pixels before the row, unaligned starts
    std::vector<std::uint32_t> start(n + 20);
    for (auto& p : start) p = any(rng);  // any alpha byte too
    std::vector<std::uint8_t> rgba((n + 20) * 4);
    for (auto& b : rgba) b = static_cast<std::uint8_t>(any(rng));
    // Opaque rows, and rows with a few pixels of any other alpha anywhere.
    for (std::size_t i = 0; i < n + 20; ++i) rgba[i * 4 + 3] = 255;
    for (std::uint32_t holes = trial % 3 == 0 ? 0 : 1 + rng() % 3; holes > 0; --holes) {
      rgba[(at + rng() % (n + 1)) * 4 + 3] = static_cast<std::uint8_t>(rng() % 255);
    }
    std::size_t opaque_run = 0;
    while (opaque_run < n && rgba[(at + opaque_run) * 4 + 3] == 255) ++opaque_run;
    const std::uint32_t color = any(rng);
    std::vector<SpanFill> fills(rng() % 13);
    for (SpanFill& f : fills) {
      f.begin = rng() % (n + 12);
      f.end = rng() % 4 == 0 ? f.begin + rng() % 3 : rng() % (n + 12);  // some empty or reversed
      if (rng() % 5 == 0) f.begin = 0, f.end = n + rng() % 3;         // the whole row
      const std::uint32_t alpha[] = {0, 255, 1, 254, any(rng) & 0xFF};
      f.color = alpha[rng() % 5] << 24 | (any(rng) & 0xFFFFFF);
    }
    for (Base base : {Base::Frame, Base::Picture, Base::Color}) {
      // Only the picture's opaque run is stored.
      const std::size_t done = base == Base::Picture ? opaque_run : n;
      std::vector<std::uint32_t> want = start;
      for (std::size_t i = 0; i < done; ++i) {
        const std::uint8_t* p = &rgba[(at + i) * 4];
        if (base == Base::Picture) {
          want[at + i] = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        } else if (base == Base::Color) {
          want[at + i] = 0xFF000000u | color;
        }
      }
      fills_one_by_one(want, at, done, fills);
      for (Level level : levels()) {
        {
          std::vector<std::uint32_t> got = start;
          switch (base) {
            case Base::Frame: blend_fills_row(level, got.data() + at, n, fills); break;
            case Base::Picture:
              ASSERT_EQ(store_opaque_row_under_fills(level, got.data() + at, rgba.data() + at * 4,
                                                     n, fills),
                        opaque_run)
                  << name(level) << " n=" << n << " trial " << trial;
              break;
            case Base::Color:
              store_color_row_under_fills(level, got.data() + at, n, color, fills);
              break;
          }
          ASSERT_EQ(got, want) << name(level) << " base " << static_cast<int>(base) << " n=" << n
                               << " fills=" << fills.size() << " trial " << trial;
        }
      }
    }
  }
}

// One fill of every alpha and colour value over every old value, and the same fill again
// over its own result, so the chain's arithmetic is checked exhaustively, not only sampled.
TEST(FillKernels, ExhaustiveOverColourOldAndAlpha) {
  std::vector<std::uint32_t> start(256);
  std::vector<std::uint8_t> rgba(256 * 4);
  for (std::uint32_t o = 0; o < 256; ++o) {
    start[o] = 0xFF000000u | o << 16 | ((o + 85) & 0xFF) << 8 | ((o + 170) & 0xFF);
    rgba[o * 4 + 0] = static_cast<std::uint8_t>(o);
    rgba[o * 4 + 1] = static_cast<std::uint8_t>((o + 85) & 0xFF);
    rgba[o * 4 + 2] = static_cast<std::uint8_t>((o + 170) & 0xFF);
    rgba[o * 4 + 3] = 255;
  }
  for (Level level : levels()) {
    SCOPED_TRACE(name(level));
    for (std::uint32_t a = 0; a < 256; ++a) {
      for (std::uint32_t c = 0; c < 256; ++c) {
        const std::uint32_t color = a << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
        const std::vector<SpanFill> fills = {{0, 256, color}, {0, 256, color}};
        std::vector<std::uint32_t> want = start;
        fills_one_by_one(want, 0, 256, fills);
        std::vector<std::uint32_t> got = start;
        blend_fills_row(level, got.data(), 256, fills);
        ASSERT_EQ(got, want) << "a=" << a << " c=" << c;
        got.assign(256, 0);
        ASSERT_EQ(store_opaque_row_under_fills(level, got.data(), rgba.data(), 256, fills),
                  256u);
        ASSERT_EQ(got, want) << "picture a=" << a << " c=" << c;
      }
    }
  }
}

}  // namespace
}  // namespace ossivane::pixels::kernels
