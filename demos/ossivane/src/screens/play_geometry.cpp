/*
 * Works out the play screen's layout from the style sheet, and each box falls back to its header
 * defaults where the sheet leaves it unset. The choice rows stack upward from a bottom edge taken
 * from the speaker plate and the dialogue panel. choice_row_at pairs those rows with the choices
 * for the hit test, and the continue zone is the dialogue panel grown on every side.
 */
#include "screens/play_geometry.hpp"

#include <algorithm>
#include <limits>

#include "common/saturate.hpp"
#include "screens/pointer.hpp"
#include "story/runtime.hpp"

namespace ossivane::screens {

using common::clamp_i32;

ui::LayoutBox dialogue_panel_box(const ui::StyleSheet& sheet) {
  return ui::layout_box(sheet, "dialogue-panel", kDialoguePanelDefaults);
}

ui::LayoutBox speaker_plate_box(const ui::StyleSheet& sheet) {
  return ui::layout_box(sheet, "speaker-plate", kSpeakerPlateDefaults);
}

std::vector<common::Rect> story_choice_rows(const ui::StyleSheet& sheet, std::size_t count) {
  const ui::LayoutBox list = ui::layout_box(sheet, "story-choices", kStoryChoicesDefaults);
  const ui::LayoutBox plate = speaker_plate_box(sheet);
  const ui::LayoutBox panel = dialogue_panel_box(sheet);
  std::vector<common::Rect> rows;
  if (count == 0) return rows;
  rows.reserve(count);
  // 128-bit sums: sheet values are 32-bit and the count is a vector's size, so nothing here
  // can wrap; each row is clamped on its own.
  using Wide = __int128;
  // With the defaults: plate.y 686 - 60 = 626 and panel.y 750 - 66 = 684, so the lower value, 626,
  // is the bottom edge.
  const Wide bottom = std::min(Wide{plate.y} - 60, Wide{panel.y} - 66);
  const Wide n = static_cast<Wide>(count);
  const Wide pitch = Wide{list.height} + list.gap;
  // With the defaults and three choices, top = 626 - 3·108 - 2·12 = 278. At a pitch of 108 + 12 =
  // 120 the rows start at 278, 398 and 518, and the last one ends at 626.
  const Wide top = bottom - n * list.height - (n - 1) * list.gap;
  // The value is narrowed to 64 bits first, then clamp_i32 takes it down to 32 bits.
  auto clamp = [](Wide v) {
    return clamp_i32(static_cast<std::int64_t>(
        std::clamp<Wide>(v, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max())));
  };
  for (std::size_t k = 0; k < count; ++k) {
    rows.push_back({list.x, clamp(top + static_cast<Wide>(k) * pitch), list.width, list.height});
  }
  return rows;
}

std::optional<std::size_t> choice_row_at(std::span<const common::Rect> rows,
                                         std::span<const story::SceneChoice> choices,
                                         std::int32_t px, std::int32_t py) {
  // Only as many rows as there are both rows and choices take part; the predicate skips disabled
  // choices.
  const std::size_t n = std::min(rows.size(), choices.size());
  return box_at(rows.first(n), px, py, [&](std::size_t k) { return choices[k].enabled; });
}

common::Rect continue_zone(const ui::StyleSheet& sheet) {
  const ui::LayoutBox p = dialogue_panel_box(sheet);
  return {clamp_i32(std::int64_t{p.x} - 72), clamp_i32(std::int64_t{p.y} - 34),
          clamp_i32(std::int64_t{p.width} + 144), clamp_i32(std::int64_t{p.height} + 68)};
}

bool in_continue_zone(const ui::StyleSheet& sheet, std::int32_t px, std::int32_t py) {
  if (!has_pointer(px, py)) return false;
  const ui::LayoutBox p = dialogue_panel_box(sheet);
  // Reckoned straight from the panel in 64 bits, not from continue_zone's rectangle, whose fields
  // are clamped to 32 bits.
  const std::int64_t x0 = std::int64_t{p.x} - 72, x1 = std::int64_t{p.x} + p.width + 72;
  const std::int64_t y0 = std::int64_t{p.y} - 34, y1 = std::int64_t{p.y} + p.height + 34;
  return x0 <= px && px <= x1 && y0 <= py && py <= y1;
}

bool offers_only_continue(const story::SceneView& view) {
  return view.choices.size() == 1 && view.choices[0].id == story::kContinueChoiceId &&
         view.choices[0].enabled;
}

}  // namespace ossivane::screens
