// The base box style that panels, choice rows and the title menu items lay their computed
// style over with apply_box_style: what an element that no rule styles looks like.
#pragma once

#include "tamsel/style/box.hpp"

namespace ossivane::ui {

// Background (0.12, 0.12, 0.16, 0.92), border white at alpha 0.15, padding 8, margin 0, no
// minimum or maximum size, text white, no picture and no nine-slice, border width 1, radius 6,
// gap 8, flex grow 0, opacity 1, font size 18.
const tamsel::style::BoxStyle& base_box_style();

}  // namespace ossivane::ui
