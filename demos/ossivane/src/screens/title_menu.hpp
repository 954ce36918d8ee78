// The four-item title menu shown when the title art overlay is missing: its items, the rows
// the keys, the wheel and the click router share with the painter, and the painter itself
// (the game's title written as text above the buttons).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/rect.hpp"
#include "state/app.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens {

struct TitleMenuItem {
  std::string_view id;     // also the element id of its button
  std::string_view label;  // fixed, the same in every interface language
  bool enabled = true;
};

inline constexpr std::size_t kTitleMenuCount = 4;

// new-game, continue (enabled only with a valid continue save), options, quit; the index is
// the title_selection that selects the item.
std::array<TitleMenuItem, kTitleMenuCount> title_menu_items(bool save_exists);

// The menu box of the sheet ("title-menu"), by default 660, 705, 600 by 69 with gap 14.
ui::LayoutBox title_menu_box(const ui::StyleSheet& sheet);

using TitleMenuRows = std::array<common::Rect, kTitleMenuCount>;

// Row k at box y + k * (height + gap), the box's x, width and height.
TitleMenuRows title_menu_rows(const ui::LayoutBox& box);

// The first row holding the point, both edges included; -1, -1 hits nothing.
std::optional<std::size_t> title_menu_row_at(const TitleMenuRows& rows, std::int32_t x,
                                             std::int32_t y);

// The text title and the four buttons. Callers draw it only when the App has fonts.
void draw_title_fallback(state::App& app);

}  // namespace ossivane::screens
