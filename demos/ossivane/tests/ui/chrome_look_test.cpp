// Panels and choice rows with the embedded sheet's styles over a procedural room, written to
// build/looks/ui-chrome.png for a person to look at.
#include <gtest/gtest.h>

#include "common/process.hpp"
#include "support/look.hpp"
#include "ui/choice_row.hpp"
#include "ui/panel.hpp"
#include "ui/room_fallback.hpp"

namespace ossivane::ui {
namespace {

TEST(ChromeLook, PanelsAndChoiceRowsOverARoom) {
  common::process::FakeProcess env({}, {});  // the system's own fonts
  const auto fonts = text::load_font_set("en");
  ASSERT_TRUE(fonts);
  const StyleSheet sheet = load_menu_style();
  pixels::FrameBuffer frame(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  draw_room_fallback(frame, "throne_room");
  const pixels::FrameBuffer room = frame;

  // Arcane panels: the stats HUD, the options shell with its crest; plain ones: language cells.
  draw_styled_panel(frame, 28, 38, 438, 220, element_style(sheet, "stats-hud", "panel"));
  draw_styled_panel(frame, 1300, 40, 580, 250, element_style(sheet, "options-shell", "panel"));
  draw_center_crest(frame, 90, 0xFFE8B36F);
  for (int k = 0; k < 3; ++k) {
    draw_styled_panel(frame, 1340 + 170 * k, 150, 150, 56,
                      selectable_button_style(sheet, "language-option", "", k == 1, k == 2, false));
  }

  // Four choice rows: selected, hovered, disabled, plain.
  const LayoutBox list = layout_box(sheet, "story-choices", {300, 0, 1320, 108, 12});
  const char* labels[] = {"Bow before the empty throne", "Lift the fallen banner and read it",
                          "Call the guard (the door is barred)", "Walk back into the dark"};
  for (int k = 0; k < 4; ++k) {
    const bool selected = k == 0, hovered = k == 1, enabled = k != 2;
    const ComputedStyle s =
        choice_item_style(sheet, "story-choices", k, enabled, selected, hovered, false);
    const std::int32_t y = 300 + k * (list.height + list.gap);
    draw_choice_row(frame, *fonts, list.x, y, list.width, list.height, labels[k], k + 1, selected,
                    hovered ? 1.0f : selected ? 0.18f : 0.0f, false, s);
  }

  // The dialogue panel and the speaker plate over its top edge.
  const LayoutBox dialogue = layout_box(sheet, "dialogue-panel", {218, 750, 1485, 248, 0});
  draw_styled_panel(frame, dialogue.x, dialogue.y, dialogue.width, dialogue.height,
                    element_style(sheet, "dialogue-panel", "panel"));
  const LayoutBox plate = layout_box(sheet, "speaker-plate", {675, 686, 570, 81, 0});
  draw_styled_panel(frame, plate.x, plate.y, plate.width, plate.height,
                    element_style(sheet, "speaker-plate", "panel"));
  text::draw_text(frame, fonts->regular, "The hall remembers every name spoken in it.",
                  dialogue.x + 58, dialogue.y + 60, 27.5f, 0xFFF8FC);

  EXPECT_NE(frame.pixels, room.pixels);
  EXPECT_FALSE(testing::write_look(frame, "ui-chrome").empty());
}

}  // namespace
}  // namespace ossivane::ui
