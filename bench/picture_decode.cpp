// One PNG decode of an embedded 1920x1080 picture into straight RGBA8: the picture store's
// decoder (libspng) against libpng's simplified reader doing the same conversion.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ratio.hpp"
#include "images/image_store.hpp"
#include "images/picture_table.hpp"

namespace {

constexpr const char* kPicture = "native_1080p/bg/bg_throne_room.png";

// Exits the whole process when the picture is not embedded, because neither decoder can be
// measured without it.
std::span<const unsigned char> picture_bytes() {
  auto bytes = ossivane::images::embedded_picture_bytes(kPicture);
  if (!bytes) {
    std::fprintf(stderr, "missing embedded picture %s\n", kPicture);
    std::exit(1);
  }
  return *bytes;
}

void BM_png_decode_spng(benchmark::State& state) {
  const auto bytes = picture_bytes();
  for (auto _ : state) {
    auto img = ossivane::images::decode_picture(bytes);
    // Each iteration checks the size, so a decode that returns a wrong picture stops the benchmark
    // instead of being timed.
    if (!img || img->width != 1920 || img->height != 1080) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(img->rgba.data());
  }
}

void BM_png_decode_libpng(benchmark::State& state) {
  const auto bytes = picture_bytes();
  for (auto _ : state) {
    // The simplified API needs a zeroed struct with its version set before the header read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
      state.SkipWithError("libpng header failed");
      return;
    }
    // The format is set after the header is read, asking libpng to convert whatever the file holds
    // to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    // Allocated inside the timed loop, so the peer's time includes its output buffer.
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng compute it from the width and format.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) || image.width != 1920) {
      state.SkipWithError("libpng decode failed");
      return;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}

BENCHMARK(BM_png_decode_spng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_png_decode_libpng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tamsel_bench::run(argc, argv, {{"png_decode_1080p", "BM_png_decode_spng", "BM_png_decode_libpng"}});
}
