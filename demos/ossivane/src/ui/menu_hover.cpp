#include "ui/menu_hover.hpp"

#include <algorithm>
#include <cmath>

namespace ossivane::ui {

namespace {

constexpr float kLongestStep = 0.05f;  // seconds: a slow frame moves no further than this
constexpr float kSwing = 0.18f;        // seconds for a full rise from 0 to 1
constexpr float kRest = 0.18f;         // the selected row's highlight while nothing is hovered
constexpr float kSnap = 0.004f;

float target_of(std::uint64_t k, std::optional<std::uint64_t> hovered, std::uint64_t selected,
                std::uint64_t count) {
  if (k >= count) return 0.0f;
  if (hovered) return k == *hovered ? 1.0f : 0.0f;
  return k == selected ? kRest : 0.0f;
}

}  // namespace

bool ease_menu_hover(MenuHover hover, std::optional<std::uint64_t> hovered,
                     std::uint64_t selected, std::uint64_t count, bool instant) {
  const platform::Instant now = platform::monotonic_now();
  const float dt = platform::seconds_between(hover.last_update, now);
  hover.last_update = now;
  const float step = std::min(dt, kLongestStep) / kSwing;

  bool moving = false;
  for (std::uint64_t k = 0; k < hover.values.size(); ++k) {
    float& v = hover.values[k];
    const float target = target_of(k, hovered, selected, count);
    if (instant || std::fabs(target - v) < kSnap) {
      v = target;
    } else {
      v = v < target ? std::min(v + step, target) : std::max(v - step, target);
      moving = true;
    }
  }
  return moving;
}

}  // namespace ossivane::ui
