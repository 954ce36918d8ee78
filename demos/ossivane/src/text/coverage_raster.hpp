// Our coverage rasteriser: lines and curves add their signed area to float cells; a running
// sum over the cells in row order (taken by the caller) gives each pixel's coverage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ossivane::text {

struct RasterPoint {
  float x = 0;
  float y = 0;
};

class CoverageAccumulator {
 public:
  // A cleared buffer for a width x height bitmap (x to the right, y downwards).
  CoverageAccumulator(std::uint32_t width, std::uint32_t height);

  void add_line(RasterPoint p0, RasterPoint p1);
  void add_quad(RasterPoint p0, RasterPoint p1, RasterPoint p2);
  void add_cubic(RasterPoint p0, RasterPoint p1, RasterPoint p2, RasterPoint p3);

  // width x height cells in rows, followed by padding that catches the last row's spill.
  std::span<const float> cells() const { return cells_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<float> cells_;
};

// Coverage bytes of the first count cells: one running sum over the whole walk, each byte
// round(min(|sum|, 1) * 255).
std::vector<std::uint8_t> coverage_from_cells(std::span<const float> cells, std::size_t count);

}  // namespace ossivane::text
