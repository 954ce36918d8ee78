// The resume screen the title's first entry opens: a heading and texts that depend on whether
// a continue save exists, and three rows (continue, new game, back) with a tag each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/rect.hpp"
#include "state/app.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens {

inline constexpr std::size_t kResumeRowCount = 3;
inline constexpr std::size_t kResumeContinueRow = 0;

// The rows box of the sheet ("resume-choices"), by default 300, 405, 1320 by 108 with gap 14.
ui::LayoutBox resume_rows_box(const ui::StyleSheet& sheet);

using ResumeRows = std::array<common::Rect, kResumeRowCount>;

// Row i at box y + i * (height + gap), the box's x, width and height.
ResumeRows resume_rows(const ui::LayoutBox& box);

// The row under the pointer, both edges included, the first of overlapping rows winning.
// The continue row takes part only with a save, so without one it is never hovered; the
// pointer at -1, -1 hovers nothing.
std::optional<std::size_t> resume_hovered_row(const ResumeRows& rows, bool save_exists,
                                              std::int32_t x, std::int32_t y);

// Paints every pixel of the frame and advances the list hover easing (lists_animating).
void draw_resume_screen(state::App& app);

}  // namespace ossivane::screens
