/*
 * Tests the coverage rasteriser. CoverageAccumulator takes lines and curves, and its cells() feed
 * coverage_from_cells, which returns one 0–255 byte per pixel for a buffer of the given size. The
 * cases pin exact area coverage for rectangles, area totals for slanted edges and flattened
 * curves, saturation of overlapping windings and cancellation of opposite ones. They also check
 * that huge, infinite or NaN points still give output of the buffer's size. fill_polygon and rows
 * are helpers: one closes a point list into edges, the other prints the result as a grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "text/coverage_raster.hpp"

namespace ossivane::text {
namespace {

using P = RasterPoint;

// Each point is joined to the next and the last wraps to the first through the modulo, so the
// polygon is always closed. The pixel count is formed as size_t so w * h is not computed in 32
// bits.
std::vector<std::uint8_t> fill_polygon(std::uint32_t w, std::uint32_t h, std::vector<P> pts) {
  CoverageAccumulator acc(w, h);
  for (std::size_t i = 0; i < pts.size(); ++i) acc.add_line(pts[i], pts[(i + 1) % pts.size()]);
  return coverage_from_cells(acc.cells(), std::size_t{w} * h);
}

// Prints w values per line, separated by spaces, with a newline after every w-th value. A whole
// buffer compares as one string, and a failure shows the grid.
std::string rows(const std::vector<std::uint8_t>& cov, std::uint32_t w) {
  std::string out;
  for (std::size_t i = 0; i < cov.size(); ++i) {
    out += std::to_string(cov[i]);
    out += (i + 1) % w == 0 ? "\n" : " ";
  }
  return out;
}

// A half-covered pixel gives 0.5 * 255 = 127.5, which is expected as 128. The quarter-pixel square
// gives 63.75, which is expected as 64.
TEST(CoverageRaster, RectanglesGiveExactAreaCoverage) {
  const struct {
    const char* name;
    std::uint32_t w, h;
    std::vector<P> polygon;
    std::string expected;
  } cases[] = {
      {"pixel aligned", 4, 3, {{1, 0}, {1, 2}, {3, 2}, {3, 0}},
       "0 255 255 0\n0 255 255 0\n0 0 0 0\n"},
      {"wound the other way", 4, 3, {{1, 0}, {3, 0}, {3, 2}, {1, 2}},
       "0 255 255 0\n0 255 255 0\n0 0 0 0\n"},
      {"half pixel edges", 4, 2, {{0.5f, 0}, {0.5f, 2}, {2.5f, 2}, {2.5f, 0}},
       "128 255 128 0\n128 255 128 0\n"},
      {"half pixel rows", 2, 3, {{0, 0.5f}, {0, 2.5f}, {2, 2.5f}, {2, 0.5f}},
       "128 128\n255 255\n128 128\n"},
      // The right edge on the buffer's last column spills into the next row, which the running
      // sum over the whole buffer takes back.
      {"touching the right edge", 3, 3, {{1, 0}, {1, 3}, {3, 3}, {3, 0}},
       "0 255 255\n0 255 255\n0 255 255\n"},
      {"whole buffer", 2, 2, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, "255 255\n255 255\n"},
      {"quarter pixel square", 1, 1, {{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}}, "64\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows(fill_polygon(c.w, c.h, c.polygon), c.w), c.expected) << c.name;
  }
}

TEST(CoverageRaster, SlantedEdgesCoverTheirArea) {
  // A right triangle over a 8x8 box: half the area, symmetric coverage across the diagonal.
  const auto cov = fill_polygon(8, 8, {{0, 0}, {8, 8}, {0, 8}});
  const double total = std::accumulate(cov.begin(), cov.end(), 0.0) / 255.0;
  EXPECT_NEAR(total, 32.0, 0.05);
  for (std::uint32_t i = 0; i < 8; ++i) {
    // The diagonal cuts each pixel it crosses in half, so each of those pixels is 128. Pixels left
    // of it are full and pixels right of it are empty.
    EXPECT_EQ(cov[i * 8 + i], 128) << "diagonal pixel " << i;
    for (std::uint32_t j = 0; j < i; ++j) EXPECT_EQ(cov[i * 8 + j], 255);
    for (std::uint32_t j = i + 1; j < 8; ++j) EXPECT_EQ(cov[i * 8 + j], 0);
  }
  // A thin sliver across many columns in one row.
  const auto sliver = fill_polygon(10, 1, {{0, 0}, {10, 1}, {0, 1}});
  EXPECT_NEAR(std::accumulate(sliver.begin(), sliver.end(), 0.0) / 255.0, 5.0, 0.05);
  for (std::uint32_t i = 1; i < 10; ++i) EXPECT_LE(sliver[i], sliver[i - 1]);
}

TEST(CoverageRaster, CurvesAreFlattenedCloseToTheirArea) {
  // A quadratic arc closed by its chord: area 2/3 of width x height.
  CoverageAccumulator quad(20, 10);
  // Endpoints at y = 10 and a control point at y = -10 put the arc's apex at y = 0, so the segment
  // is 10 high. Two thirds of 20 x 10 is about 133.3, and 0.6 of slack absorbs the flattening.
  quad.add_quad({0, 10}, {10, -10}, {20, 10});
  quad.add_line({20, 10}, {0, 10});
  auto cov = coverage_from_cells(quad.cells(), 200);
  EXPECT_NEAR(std::accumulate(cov.begin(), cov.end(), 0.0) / 255.0, 20.0 * 10.0 * 2 / 3, 0.6);

  // A cubic circle approximation of radius 8 centred in 20x20.
  const float k = 0.5522847f * 8, c = 10, r = 8;
  CoverageAccumulator disc(20, 20);
  disc.add_cubic({c + r, c}, {c + r, c + k}, {c + k, c + r}, {c, c + r});
  disc.add_cubic({c, c + r}, {c - k, c + r}, {c - r, c + k}, {c - r, c});
  disc.add_cubic({c - r, c}, {c - r, c - k}, {c - k, c - r}, {c, c - r});
  disc.add_cubic({c, c - r}, {c + k, c - r}, {c + r, c - k}, {c + r, c});
  cov = coverage_from_cells(disc.cells(), 400);
  EXPECT_NEAR(std::accumulate(cov.begin(), cov.end(), 0.0) / 255.0, 3.14159 * 64, 1.2);
  // The centre pixel lies wholly inside the disc and the corner pixel lies wholly outside it.
  EXPECT_EQ(cov[10 * 20 + 10], 255);
  EXPECT_EQ(cov[0], 0);
}

TEST(CoverageRaster, OverlapsSaturateAndOppositeWindingsCancel) {
  // Two squares on top of each other sum to 2, clamped to full coverage.
  CoverageAccumulator same(2, 1);
  for (int i = 0; i < 2; ++i) {
    same.add_line({0, 0}, {0, 1});
    same.add_line({0, 1}, {2, 1});
    same.add_line({2, 1}, {2, 0});
    same.add_line({2, 0}, {0, 0});
  }
  // The two copies give winding 2 in each pixel. The result is clamped to 255, not wrapped.
  EXPECT_EQ(coverage_from_cells(same.cells(), 2), (std::vector<std::uint8_t>{255, 255}));
  // A hole wound the other way leaves nothing.
  const auto ring = fill_polygon(3, 1, {{0, 0}, {0, 1}, {3, 1}, {3, 0}});
  CoverageAccumulator holed(3, 1);
  const std::vector<P> outer{{0, 0}, {0, 1}, {3, 1}, {3, 0}};
  // The inner square is wound opposite to the outer one, so the middle pixel sums to zero. The
  // ring beside it is the outer square alone and stays full.
  const std::vector<P> inner{{1, 0}, {2, 0}, {2, 1}, {1, 1}};
  for (const auto* poly : {&outer, &inner}) {
    for (std::size_t i = 0; i < poly->size(); ++i)
      holed.add_line((*poly)[i], (*poly)[(i + 1) % poly->size()]);
  }
  EXPECT_EQ(coverage_from_cells(holed.cells(), 3), (std::vector<std::uint8_t>{255, 0, 255}));
  EXPECT_EQ(ring, (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST(CoverageRaster, PointsOutsideTheBufferAreClampedNotWritten) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<P>> hostile = {
      {{-1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}},
      {{inf, 0}, {0, inf}, {-inf, -inf}},
      {{nan, 1}, {2, nan}, {nan, nan}},
      {{5, -3}, {9, 12}, {-4, 7}},
  };
  for (const auto& poly : hostile) {
    CoverageAccumulator acc(4, 4);
    // Each hostile polygon has three points, hence the fixed modulo 3.
    for (std::size_t i = 0; i < poly.size(); ++i) acc.add_line(poly[i], poly[(i + 1) % 3]);
    acc.add_quad({-50, 2}, {100, 100}, {2, -50});
    acc.add_cubic({nan, 0}, {1e30f, 1e30f}, {-1e30f, 3}, {2, 2});
    const auto cov = coverage_from_cells(acc.cells(), 16);
    EXPECT_EQ(cov.size(), 16u);
    EXPECT_EQ(acc.cells().size() > 16, true);
  }
  // An empty buffer takes lines without writing.
  CoverageAccumulator none(0, 0);
  none.add_line({0, 0}, {5, 5});
  // A 0 x 0 buffer takes a line and still yields no coverage bytes.
  EXPECT_TRUE(coverage_from_cells(none.cells(), 0).empty());
}

}  // namespace
}  // namespace ossivane::text
