// Where the play screen's dialogue panel, speaker plate, choice rows and continue zone lie.
// The play painter, the click router and the play captures all place and hit them through
// these functions, so what is hit is what is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/rect.hpp"
#include "story/scene_view.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens {

// Layout boxes with the painter's own defaults, for a sheet that does not set them.
inline constexpr ui::LayoutBox kDialoguePanelDefaults{218, 750, 1485, 248, 0};
inline constexpr ui::LayoutBox kSpeakerPlateDefaults{675, 686, 570, 81, 0};
inline constexpr ui::LayoutBox kStoryChoicesDefaults{300, 0, 1320, 108, 12};

ui::LayoutBox dialogue_panel_box(const ui::StyleSheet& sheet);
ui::LayoutBox speaker_plate_box(const ui::StyleSheet& sheet);

// The boxes of `count` choice rows, first choice on top. The list's bottom edge lies 60 px
// above the speaker plate or 66 px above the dialogue panel, whichever is higher, and the
// rows stack upward from it; the list box's own y is not used.
std::vector<common::Rect> story_choice_rows(const ui::StyleSheet& sheet, std::size_t count);

// The first enabled row holding the point (edges included), or none. rows and choices pair
// up by index; rows without a choice are never hit.
std::optional<std::size_t> choice_row_at(std::span<const common::Rect> rows,
                                         std::span<const story::SceneChoice> choices,
                                         std::int32_t px, std::int32_t py);

// The dialogue panel grown by 72 px left and right and 34 px above and below: where the
// continue prompt reacts to the pointer and a click takes the continue choice.
common::Rect continue_zone(const ui::StyleSheet& sheet);
// Whether the point lies in the zone, edges included (reckoned in 64 bits from the panel).
bool in_continue_zone(const ui::StyleSheet& sheet, std::int32_t px, std::int32_t py);

// The node goes on without choices: its one choice is the enabled "continue".
bool offers_only_continue(const story::SceneView& view);

}  // namespace ossivane::screens
