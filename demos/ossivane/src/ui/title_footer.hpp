// The command bar across the bottom of the title screen: an ornament cluster, the studio and
// engine lines with the age badge, the save status between two rules, and the five key caps
// of the title screen's keys, all placed from the style sheet.
#pragma once

#include <array>
#include <cstdint>

#include "state/app.hpp"
#include "story/localizer.hpp"
#include "text/text.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {

inline constexpr std::size_t kFooterKeyCount = 5;

// Where the footer's measured parts land (frame pixels).
struct TitleFooterLayout {
  LayoutBox box;
  std::int64_t status_center = 0;       // column the save status is centred on
  std::uint32_t status_rule_width = 0;  // length of the marked rule around it
  std::array<std::int64_t, kFooterKeyCount> cap_x{};     // left edge of each key cap
  std::array<std::int64_t, kFooterKeyCount> hint_end{};  // right end of each hint text
};

TitleFooterLayout title_footer_layout(const StyleSheet& sheet, const text::FontSet& fonts,
                                      const story::Localizer& localizer, bool save_exists);

// Draws the footer; nothing at all when the App has no fonts.
void draw_title_footer(state::App& app);

}  // namespace ossivane::ui
