#include "text/coverage_raster.hpp"

#include <algorithm>
#include <cmath>

namespace ossivane::text {
namespace {

// Keeps points inside the buffer so no write leaves it; NaN lands on 0.
float clamp_to(float v, float hi) {
  if (!(v > 0)) return 0;
  return v < hi ? v : hi;
}

// Integral of clamp(v, 0, 1) from 0 to v.
float ramp_integral(float v) {
  if (v <= 0) return 0;
  if (v <= 1) return 0.5f * v * v;
  return v - 0.5f;
}

// Curves are cut into lines whose distance from the curve stays under this, in pixels.
constexpr float kFlatness = 0.03f;
constexpr int kMaxPieces = 512;

int pieces_for(float second_difference, float scale) {
  const float n = std::ceil(std::sqrt(second_difference * scale / kFlatness));
  if (!(n >= 1)) return 1;
  return n > kMaxPieces ? kMaxPieces : static_cast<int>(n);
}

}  // namespace

CoverageAccumulator::CoverageAccumulator(std::uint32_t width, std::uint32_t height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width) * height + static_cast<std::size_t>(width) + 4, 0.0f) {}

void CoverageAccumulator::add_line(RasterPoint p0, RasterPoint p1) {
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  p0 = {clamp_to(p0.x, w), clamp_to(p0.y, h)};
  p1 = {clamp_to(p1.x, w), clamp_to(p1.y, h)};
  if (p0.y == p1.y) return;
  // Downward lines add, upward lines subtract.
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const std::uint32_t row_first = static_cast<std::uint32_t>(p0.y);
  const std::uint32_t row_end =
      std::min(height_, static_cast<std::uint32_t>(std::ceil(p1.y)));
  for (std::uint32_t row = row_first; row < row_end; ++row) {
    const float top = std::max(static_cast<float>(row), p0.y);
    const float bottom = std::min(static_cast<float>(row) + 1, p1.y);
    const float d = (bottom - top) * dir;
    if (d == 0) continue;
    float xa = clamp_to(p0.x + (top - p0.y) * dxdy, w);
    float xb = clamp_to(p0.x + (bottom - p0.y) * dxdy, w);
    if (xa > xb) std::swap(xa, xb);
    float* line = cells_.data() + static_cast<std::size_t>(row) * width_;
    // The part of pixel column c that lies right of the segment, as a function of its right
    // edge u; the cells hold its differences so the running sum gives the coverage.
    const float span = xb - xa;
    auto right_of = [&](float u) {
      if (span < 1e-6f) return std::clamp(u - xa, 0.0f, 1.0f);
      return (ramp_integral(u - xa) - ramp_integral(u - xb)) / span;
    };
    const std::uint32_t c_first = static_cast<std::uint32_t>(xa);
    const std::uint32_t c_last = std::min(static_cast<std::uint32_t>(xb) + 1, width_);
    float before = 0;
    for (std::uint32_t c = c_first; c <= c_last; ++c) {
      // The cell at the row's end spills into the next row's first cell (or the padding).
      const float here = c == c_last ? 1.0f : right_of(static_cast<float>(c) + 1);
      line[c] += d * (here - before);
      before = here;
    }
  }
}

void CoverageAccumulator::add_quad(RasterPoint p0, RasterPoint p1, RasterPoint p2) {
  const float ddx = p0.x - 2 * p1.x + p2.x;
  const float ddy = p0.y - 2 * p1.y + p2.y;
  const int n = pieces_for(std::hypot(ddx, ddy), 0.25f);
  RasterPoint from = p0;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float u = 1 - t;
    const RasterPoint to = i == n ? p2
                                  : RasterPoint{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                                u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
    add_line(from, to);
    from = to;
  }
}

void CoverageAccumulator::add_cubic(RasterPoint p0, RasterPoint p1, RasterPoint p2,
                                    RasterPoint p3) {
  const float d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
  const float d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
  const int n = pieces_for(std::max(d1, d2), 0.75f);
  RasterPoint from = p0;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    const RasterPoint to = i == n ? p3
                                  : RasterPoint{a * p0.x + b * p1.x + c * p2.x + e * p3.x,
                                                a * p0.y + b * p1.y + c * p2.y + e * p3.y};
    add_line(from, to);
    from = to;
  }
}

std::vector<std::uint8_t> coverage_from_cells(std::span<const float> cells, std::size_t count) {
  count = std::min(count, cells.size());
  std::vector<std::uint8_t> out(count);
  float sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sum += cells[i];
    const float v = std::round(std::min(std::fabs(sum), 1.0f) * 255.0f);
    out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
  }
  return out;
}

}  // namespace ossivane::text
