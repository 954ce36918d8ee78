// The peer every whole-screen paint is measured against: pixman compositing one full 1920x1080
// ARGB picture OVER a frame (premultiplied, as pixman needs it).
#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pixels/frame_buffer.hpp"

namespace tamsel_bench {

inline constexpr int kFrameW = 1920;
inline constexpr int kFrameH = 1080;

// A 1920x1080 picture with mixed alpha, like an overlay with soft-edged shapes: about a
// third opaque, a third clear and a third in between, with gradient colours.
inline const ossivane::pixels::DecodedImage& mixed_alpha_picture() {
  static const ossivane::pixels::DecodedImage img = [] {
    ossivane::pixels::DecodedImage d;
    d.width = kFrameW;
    d.height = kFrameH;
    d.rgba.resize(std::size_t{kFrameW} * kFrameH * 4);
    for (int y = 0; y < kFrameH; ++y) {
      for (int x = 0; x < kFrameW; ++x) {
        std::uint8_t* p = &d.rgba[(std::size_t{static_cast<std::size_t>(y)} * kFrameW + x) * 4];
        const double u = x / double(kFrameW), v = y / double(kFrameH);
        p[0] = static_cast<std::uint8_t>(90 + 150 * u);
        p[1] = static_cast<std::uint8_t>(30 + 80 * v);
        p[2] = static_cast<std::uint8_t>(120 + 100 * (1 - u) * v);
        // Soft discs on a grid: opaque cores, ramps, clear gaps.
        const double cx = std::fmod(x, 240.0) - 120, cy = std::fmod(y, 216.0) - 108;
        const double d2 = std::sqrt(cx * cx + cy * cy);
        const double a = std::clamp((118 - d2) / 40.0, 0.0, 1.0);
        p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
      }
    }
    return d;
  }();
  return img;
}

inline void BM_pixman_over_full_frame(benchmark::State& state) {
  const ossivane::pixels::DecodedImage& img = mixed_alpha_picture();
  std::vector<std::uint32_t> src(std::size_t{kFrameW} * kFrameH);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::uint8_t* p = &img.rgba[i * 4];
    const std::uint32_t a = p[3];
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    src[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
  }
  std::vector<std::uint32_t> dst(std::size_t{kFrameW} * kFrameH, 0xFF120A16);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, src.data(), kFrameW * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kFrameW, kFrameH, dst.data(), kFrameW * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kFrameW, kFrameH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}

}  // namespace tamsel_bench
