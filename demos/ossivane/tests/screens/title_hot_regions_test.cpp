#include "screens/title_hot_regions.hpp"

#include <gtest/gtest.h>

namespace ossivane::screens {
namespace {

TEST(TitleHotRegions, ShippedOverlayLandsWhereItsMenuIsPainted) {
  const OverlayOrigin o = title_overlay_origin(705, 1050);
  EXPECT_EQ(o.x, 607);
  EXPECT_EQ(o.y, 15);
  const TitleRegions r = title_hot_regions(705, 1050);
  EXPECT_EQ(r[0], (common::Rect{671, 582, 586, 147}));
  EXPECT_EQ(r[1], (common::Rect{671, 723, 586, 143}));
  EXPECT_EQ(r[2], (common::Rect{671, 860, 586, 144}));
}

TEST(TitleHotRegions, HitsIncludeBothEdgesAndTheEarlierRegionOwnsOverlaps) {
  const TitleRegions r = title_hot_regions(705, 1050);
  struct Case {
    std::int32_t x, y;
    std::optional<std::size_t> hit;
  };
  const Case cases[] = {
      {671, 582, 0},             // top-left corner
      {1257, 729, 0},            // bottom-right corner
      {1258, 600, std::nullopt}, // one column past the right edge
      {670, 600, std::nullopt},
      {700, 725, 0},             // rows 723 to 729 belong to both 0 and 1
      {700, 730, 1},
      {700, 862, 1},             // rows 860 to 866 belong to both 1 and 2
      {700, 1004, 2},            // bottom edge of region 2
      {700, 1005, std::nullopt},
      {-1, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(title_region_at(r, c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace ossivane::screens
