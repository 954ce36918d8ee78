#include "screens/title_hot_regions.hpp"

#include "common/saturate.hpp"
#include "screens/pointer.hpp"

namespace ossivane::screens {

namespace {

constexpr std::int64_t kCanvasWidth = 1920;
constexpr std::int64_t kCanvasHeight = 1080;
constexpr float kDesignWidth = 614.0f;
constexpr float kDesignHeight = 913.0f;

// Design-space left edge and width shared by the three regions, and each one's top and height.
constexpr float kLeft = 56.0f;
constexpr float kWidth = 510.0f;
constexpr float kTops[kTitleRegionCount] = {493.0f, 616.0f, 735.0f};
constexpr float kHeights[kTitleRegionCount] = {128.0f, 124.0f, 125.0f};

// Sizes beyond the 32-bit range only happen with broken pictures; they place the overlay off
// the canvas rather than wrap.
std::int64_t size_of(std::uint64_t v) {
  return v > 0x7FFFFFFFu ? std::int64_t{0x7FFFFFFF} : static_cast<std::int64_t>(v);
}

}  // namespace

OverlayOrigin title_overlay_origin(std::uint64_t width, std::uint64_t height) {
  return {common::clamp_i32((kCanvasWidth - size_of(width)) / 2),
          common::clamp_i32((kCanvasHeight - size_of(height)) / 2)};
}

TitleRegions title_hot_regions(std::uint64_t width, std::uint64_t height) {
  const float sx = static_cast<float>(width) / kDesignWidth;
  const float sy = static_cast<float>(height) / kDesignHeight;
  const OverlayOrigin o = title_overlay_origin(width, height);
  const std::int32_t left = common::clamp_i32(std::int64_t{o.x} + common::round_i32(kLeft * sx));
  const std::int32_t w = common::round_i32(kWidth * sx);
  TitleRegions out;
  for (std::size_t i = 0; i < kTitleRegionCount; ++i) {
    out[i] = {left, common::clamp_i32(std::int64_t{o.y} + common::round_i32(kTops[i] * sy)), w,
              common::round_i32(kHeights[i] * sy)};
  }
  return out;
}

std::optional<std::size_t> title_region_at(const TitleRegions& regions, std::int32_t x,
                                           std::int32_t y) {
  return box_at(regions, x, y);
}

}  // namespace ossivane::screens
