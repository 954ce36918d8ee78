// Full-frame picture blit and translucent rectangle fill, against pixman's OVER composite of
// the same picture (premultiplied, as pixman needs it) and of the same solid colour.
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ratio.hpp"
#include "pixels/primitives.hpp"

namespace {

using ossivane::pixels::DecodedImage;
using ossivane::pixels::FrameBuffer;

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr std::uint32_t kBackground = 0xFF120A16;
constexpr std::uint32_t kTranslucent = 0x9E3C1E5A;  // a panel shade over the scene

// A 1920x1080 picture with mixed alpha, like an overlay with soft-edged shapes: about a
// third opaque, a third clear and a third in between, with gradient colours.
const DecodedImage& picture() {
  static const DecodedImage img = [] {
    DecodedImage d;
    d.width = kW;
    d.height = kH;
    d.rgba.resize(std::size_t{kW} * kH * 4);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        std::uint8_t* p = &d.rgba[(std::size_t{static_cast<std::size_t>(y)} * kW + x) * 4];
        const double u = x / double(kW), v = y / double(kH);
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

void BM_blit_image(benchmark::State& state) {
  FrameBuffer frame(kW, kH, kBackground);
  const DecodedImage& img = picture();
  for (auto _ : state) {
    ossivane::pixels::blit_image(frame, 0, 0, img);
    benchmark::ClobberMemory();
  }
}

void BM_pixman_over_image(benchmark::State& state) {
  const DecodedImage& img = picture();
  std::vector<std::uint32_t> src(std::size_t{kW} * kH);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::uint8_t* p = &img.rgba[i * 4];
    const std::uint32_t a = p[3];
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    src[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
  }
  std::vector<std::uint32_t> dst(std::size_t{kW} * kH, kBackground);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}

void BM_fill_rect(benchmark::State& state) {
  FrameBuffer frame(kW, kH, kBackground);
  for (auto _ : state) {
    ossivane::pixels::fill_rect(frame, 0, 0, kW, kH, kTranslucent);
    benchmark::ClobberMemory();
  }
}

void BM_pixman_over_solid(benchmark::State& state) {
  std::vector<std::uint32_t> dst(std::size_t{kW} * kH, kBackground);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
  // pixman's colours are premultiplied 16-bit channels.
  const std::uint32_t a = kTranslucent >> 24;
  auto ch = [a](int shift) {
    const std::uint32_t c = (kTranslucent >> shift) & 0xFF;
    return static_cast<std::uint16_t>((c * a + 127) / 255 * 257);
  };
  const pixman_color_t color{ch(16), ch(8), ch(0), static_cast<std::uint16_t>(a * 257)};
  pixman_image_t* s = pixman_image_create_solid_fill(&color);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}

BENCHMARK(BM_blit_image)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_over_image)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fill_rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_over_solid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tamsel_bench::run(argc, argv,
                           {{"blit_image", "BM_blit_image", "BM_pixman_over_image"},
                            {"fill_rect", "BM_fill_rect", "BM_pixman_over_solid"}});
}
