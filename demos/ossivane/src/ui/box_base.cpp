/*
 * Builds the shared base box style once, on first call, as a function-local static that stays
 * alive for the program. Each property is set explicitly over a default BoxStyle, so defaults
 * elsewhere cannot change it.
 */
#include "ui/box_base.hpp"

namespace ossivane::ui {

const tamsel::style::BoxStyle& base_box_style() {
  static const tamsel::style::BoxStyle base = [] {
    tamsel::style::BoxStyle b;
    b.background_image.reset();
    b.background = {0.12f, 0.12f, 0.16f, 0.92f};
    b.border_color = {1.0f, 1.0f, 1.0f, 0.15f};
    b.padding = {8.0f, 8.0f, 8.0f, 8.0f};
    b.margin = {};
    b.min_width = b.min_height = b.max_width = b.max_height = 0.0f;
    b.color = {1.0f, 1.0f, 1.0f, 1.0f};
    b.nine_slice.reset();
    b.border_width = 1.0f;
    b.border_radius = 6.0f;
    b.gap = 8.0f;
    b.flex_grow = 0.0f;
    b.opacity = 1.0f;
    b.font_size = 18.0f;
    return b;
  }();
  return base;
}

}  // namespace ossivane::ui
