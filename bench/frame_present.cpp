// Presenting the 1920x1080 frame into common window sizes, smooth and nearest, against
// pixman's bilinear and nearest scaling of the same frame (edge pixels repeated, as our
// tables clamp), and the equal-size present against pixman's plain copy.
#include <pixman.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ratio.hpp"
#include "tamsel/render/present.hpp"

namespace {

// The source frame's size; BM_pixman derives its scale factors from it, and the equal-size pair
// uses it as the window size, which is what turns off scaling there.
constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr std::uint32_t kFill = 0xFF050209;

// A frame with smooth gradients and some detail, like a painted scene.
const std::vector<std::uint32_t>& frame() {
  // Built on first call and shared by every benchmark in the run. The fixed seed gives the same
  // pixels on every run, so times stay comparable between runs.
  static const std::vector<std::uint32_t> f = [] {
    std::vector<std::uint32_t> v(std::size_t{kW} * kH);
    std::mt19937 rng(42);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Each channel stays within one byte. Red runs from 40 at x=0 to 40+1919*180/1920=219 at
        // the right edge. Green runs from 20 to 20+89=109. Blue is at most 60+63+15=138. The top
        // byte is forced to 0xFF, so every pixel is opaque.
        const std::uint32_t r = static_cast<std::uint32_t>(40 + x * 180 / kW);
        const std::uint32_t g = static_cast<std::uint32_t>(20 + y * 90 / kH);
        const std::uint32_t b = static_cast<std::uint32_t>(60 + ((x ^ y) & 63) + (rng() & 15));
        v[std::size_t{static_cast<std::size_t>(y)} * kW + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    return v;
  }();
  return f;
}

// The cache is made outside the timing loop and passed to every call, so the timed iterations
// share its state rather than each starting from a fresh one.
void BM_present(benchmark::State& state, int ww, int wh, bool smooth) {
  // The width is widened to size_t before the multiply so the element count is not computed in
  // int.
  std::vector<std::uint32_t> window(std::size_t{static_cast<std::size_t>(ww)} * wh);
  tamsel::render::PresentCache cache;
  for (auto _ : state) {
    tamsel::render::present_frame(cache, frame(), kW, kH, window, ww, wh, kFill, smooth);
    benchmark::ClobberMemory();
  }
}

void BM_pixman(benchmark::State& state, int ww, int wh, pixman_filter_t filter) {
  // A copy of the shared frame, because pixman_image_create_bits takes a writable pointer and
  // frame() hands out a const vector.
  std::vector<std::uint32_t> src = frame();
  std::vector<std::uint32_t> window(std::size_t{static_cast<std::size_t>(ww)} * wh);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, src.data(), kW * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, ww, wh, window.data(), ww * 4);
  // Only the scaled cases get a transform. At equal size the source is left untransformed, so the
  // filter argument has no effect and the composite is a plain copy.
  if (ww != kW || wh != kH) {
    pixman_transform_t t;
    // The transform maps window coordinates to frame coordinates. For a 2560 wide window each
    // window pixel steps 1920/2560=0.75 frame pixels; for 1280 it steps 1.5.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kW) / ww),
                                pixman_double_to_fixed(double(kH) / wh));
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, filter, nullptr, 0);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  }
  for (auto _ : state) {
    // SRC replaces the window pixels without blending, which fits a source whose pixels are all
    // opaque.
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, ww, wh);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}

struct Size {
  const char* name;
  int w, h;
};
constexpr Size kSizes[] = {{"2560x1440", 2560, 1440}, {"1280x720", 1280, 720}};

}  // namespace

int main(int argc, char** argv) {
  std::vector<tamsel_bench::Comparison> comparisons;
  // Each size registers four benchmarks and two comparisons. run looks benchmarks up by their
  // exact registered names, so the strings built here must match the ones in the comparisons
  // below.
  for (const Size& s : kSizes) {
    const std::string n = s.name;
    benchmark::RegisterBenchmark(("BM_present_smooth_" + n).c_str(), BM_present, s.w, s.h, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_pixman_bilinear_" + n).c_str(), BM_pixman, s.w, s.h,
                                 PIXMAN_FILTER_BILINEAR)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_present_nearest_" + n).c_str(), BM_present, s.w, s.h, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_pixman_nearest_" + n).c_str(), BM_pixman, s.w, s.h,
                                 PIXMAN_FILTER_NEAREST)
        ->Unit(benchmark::kMillisecond);
    comparisons.push_back({"present_smooth_" + n, "BM_present_smooth_" + n, "BM_pixman_bilinear_" + n});
    comparisons.push_back({"present_nearest_" + n, "BM_present_nearest_" + n, "BM_pixman_nearest_" + n});
  }
  benchmark::RegisterBenchmark("BM_present_equal_size", BM_present, kW, kH, true)
      ->Unit(benchmark::kMillisecond);
  // Passes the nearest filter only because BM_pixman requires one; at 1920x1080 no transform or
  // filter is set.
  benchmark::RegisterBenchmark("BM_pixman_copy", BM_pixman, kW, kH, PIXMAN_FILTER_NEAREST)
      ->Unit(benchmark::kMillisecond);
  comparisons.push_back({"present_equal_size", "BM_present_equal_size", "BM_pixman_copy"});
  return tamsel_bench::run(argc, argv, comparisons);
}
