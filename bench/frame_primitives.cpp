// Full-frame picture blit and translucent rectangle fill, against pixman's OVER composite of
// the same picture (premultiplied, as pixman needs it) and of the same solid colour.
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame_peer.hpp"
#include "ratio.hpp"
#include "pixels/primitives.hpp"

namespace {

using ossivane::pixels::DecodedImage;
using ossivane::pixels::FrameBuffer;

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr std::uint32_t kBackground = 0xFF120A16;
constexpr std::uint32_t kTranslucent = 0x9E3C1E5A;  // a panel shade over the scene

// The frame is not reset between iterations, so each blit lands on the previous result. The pixman
// peer likewise composites onto its own unreset frame.
void BM_blit_image(benchmark::State& state) {
  FrameBuffer frame(kW, kH, kBackground);
  const DecodedImage& img = tamsel_bench::mixed_alpha_picture();
  for (auto _ : state) {
    ossivane::pixels::blit_image(frame, 0, 0, img);
    benchmark::ClobberMemory();
  }
}

// One fill of the whole frame per iteration, each laid over the colour the previous fills left
// behind.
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
  // pixman_color_t is ordered red, green, blue, alpha, so the shifts 16, 8 and 0 pick those bytes
  // out of the packed colour.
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
BENCHMARK(tamsel_bench::BM_pixman_over_full_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fill_rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_over_solid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The peer name carries its namespace because BENCHMARK registers the function under the text it
  // was given.
  return tamsel_bench::run(argc, argv,
                           {{"blit_image", "BM_blit_image", "tamsel_bench::BM_pixman_over_full_frame"},
                            {"fill_rect", "BM_fill_rect", "BM_pixman_over_solid"}});
}
