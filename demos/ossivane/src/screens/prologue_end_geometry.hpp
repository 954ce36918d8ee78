// The prologue end screen's two fixed buttons, shared by its painter and the click router
// (right and bottom edges included). Everything else on the screen is placed by the sheet.
#pragma once

#include "common/rect.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens {

inline constexpr common::Rect kEndGalleryButton{558, 782, 382, 72};
inline constexpr common::Rect kEndTitleButton{980, 782, 382, 72};

inline constexpr ui::LayoutBox kEndPanelDefaults{300, 210, 1320, 690, 0};

}  // namespace ossivane::screens
