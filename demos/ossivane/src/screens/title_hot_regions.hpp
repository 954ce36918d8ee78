// Where the title art overlay sits on the frame and its three hot regions (resume screen,
// options, quit), shared by the title painter, the click router and the title hover capture so
// that what is hit is what is highlighted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/rect.hpp"

namespace ossivane::screens {

inline constexpr std::size_t kTitleRegionCount = 3;
using TitleRegions = std::array<common::Rect, kTitleRegionCount>;

struct OverlayOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The overlay (width by height pixels, as decoded) centred on the 1920x1080 canvas.
OverlayOrigin title_overlay_origin(std::uint64_t width, std::uint64_t height);

// Regions 0 resume screen, 1 options, 2 quit: the overlay's menu, laid out in a 614 by 913
// design space, scaled onto the overlay as drawn.
TitleRegions title_hot_regions(std::uint64_t width, std::uint64_t height);

// The first region holding the point, both edges included; the earlier region owns the rows
// where two overlap. The pointer at -1, -1 (off the canvas) hits nothing.
std::optional<std::size_t> title_region_at(const TitleRegions& regions, std::int32_t x,
                                           std::int32_t y);

}  // namespace ossivane::screens
