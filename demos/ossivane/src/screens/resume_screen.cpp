/*
 * Paints the resume screen over the gold menu background and works out which of its three stacked
 * rows the pointer is over. The rows come from the sheet's "resume-choices" box, split by
 * stacked_rows, and the painter and the hit test both use that box. Without a save, the continue
 * row is left out of the hit test and drawn disabled. Drawing stops after the background when the
 * art view is on or when fonts are missing. Otherwise the heading, divider, subtitle, save line,
 * the rows with right-aligned tags and two control hints follow, each text looked up by key
 * through the localizer.
 */
#include "screens/resume_screen.hpp"

#include <string_view>

#include "common/saturate.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "screens/menu_background.hpp"
#include "screens/pointer.hpp"
#include "screens/stacked_rows.hpp"
#include "text/text.hpp"
#include "ui/centred_line.hpp"
#include "ui/choice_row.hpp"
#include "ui/menu_hover.hpp"
#include "ui/panel.hpp"

namespace ossivane::screens {

using common::clamp_i32;
using common::round_i32;

namespace {

constexpr std::string_view kBackground = "native_1080p/title/menu_bg_gold";
constexpr std::uint32_t kVeil = 0xB808050E;
constexpr std::uint32_t kShadow = 0x170818;

// Localizer keys for a row's label and its right-hand tag. The continue row's tag is chosen by
// whether a save exists.
struct Row {
  std::string_view label_key;
  std::string_view tag_key;
};


}  // namespace

ui::LayoutBox resume_rows_box(const ui::StyleSheet& sheet) {
  return ui::layout_box(sheet, "resume-choices", {300, 405, 1320, 108, 14});
}

ResumeRows resume_rows(const ui::LayoutBox& box) { return stacked_rows<kResumeRowCount>(box); }

std::optional<std::size_t> resume_hovered_row(const ResumeRows& rows, bool save_exists,
                                              std::int32_t x, std::int32_t y) {
  // Without a save, the predicate rejects the continue row, so a pointer over it returns nothing
  // rather than index 0.
  return box_at(rows, x, y, [&](std::size_t i) { return i != kResumeContinueRow || save_exists; });
}

void draw_resume_screen(state::App& app) {
  pixels::FrameBuffer& frame = app.frame;
  // The veil darkens the picture only when the art view is off. With show_art the picture stays
  // unveiled and the function returns on the next line.
  draw_menu_background(frame, app.backdrop, app.images, kBackground,
                       app.show_art ? std::nullopt : std::optional<std::uint32_t>(kVeil));
  if (app.show_art || !app.fonts) return;
  const text::FontSet& fonts = *app.fonts;
  const story::Localizer& loc = app.localizer;
  const bool saved = app.save_exists;

  ui::draw_center_crest(frame, 126, 0xFFFF9AC9);
  const std::string_view heading =
      story::ui_text(loc, saved ? "resume.title_ready" : "resume.title_new");
  // Centres the heading on the 1920-wide canvas: a 600-pixel heading gives hx 660. The shadow is
  // drawn first, 2 right and 3 down, so the main text lands over it.
  const std::int32_t hx = (1920 - round_i32(text::text_width(fonts.display, heading, 52.0f))) / 2;
  text::draw_text(frame, fonts.display, heading, hx + 2, 169, 52.0f, kShadow);
  text::draw_text(frame, fonts.display, heading, hx, 166, 52.0f, 0xFFD8E8);
  pixels::draw_marked_divider(frame, 960, 241, 720, 350, 0xFFC75B8E);
  ui::draw_centred_line(frame, fonts.regular,
               story::ui_text(loc, saved ? "resume.subtitle_ready" : "resume.subtitle_new"), 275,
               22.0f, 0xD9BDCC);
  ui::draw_centred_line(frame, fonts.bold, story::ui_text(loc, saved ? "resume.autosave" : "resume.no_save"),
               326, 15.0f, saved ? 0xFFC690 : 0xA9909E);

  const ui::LayoutBox box = resume_rows_box(app.style_sheet);
  const ResumeRows rows = resume_rows(box);
  const std::optional<std::size_t> hovered =
      resume_hovered_row(rows, saved, app.mouse_x, app.mouse_y);
  // Runs before the row loop, which reads app.choice_hover. Its result is kept in lists_animating.
  app.lists_animating = ui::ease_menu_hover(ui::menu_hover(app), hovered, app.choice_focus,
                                            kResumeRowCount, app.reduced_motion);

  const Row kRows[kResumeRowCount] = {
      {"resume.continue", saved ? "resume.last_save" : "resume.unavailable"},
      {"resume.new", "resume.from_start"},
      {"resume.back", "resume.return"},
  };
  for (std::size_t i = 0; i < kResumeRowCount; ++i) {
    const common::Rect& r = rows[i];
    const bool is_hovered = hovered == i;
    const bool pressed = is_hovered && app.mouse_pressed;
    const bool selected = app.choice_focus == i;
    // Uses the same rule as the hit test. A disabled continue row gets the disabled style and the
    // dim tag colour.
    const bool enabled = i != kResumeContinueRow || saved;
    const ui::ComputedStyle style = ui::choice_item_style(app.style_sheet, "resume-choices", i,
                                                          enabled, selected, is_hovered, pressed);
    // i + 1 is passed as the row's number.
    ui::draw_choice_row(frame, fonts, r.x, r.y, r.width, r.height,
                        story::ui_text(loc, kRows[i].label_key), i + 1, selected,
                        app.choice_hover[i], pressed, style);
    const std::string_view tag = story::ui_text(loc, kRows[i].tag_key);
    // The tag ends 72 pixels before the row's right edge and is centred for 14-pixel text, nudged
    // 3 down, with sums in 64 bits clamped to 32. With the default row 300, 405, 1320 by 108 and a
    // 100-pixel tag, x is 300 + 1320 - 72 - 100 = 1448 and y is 405 + 47 + 3 = 455.
    const std::int64_t tw = round_i32(text::text_width(fonts.bold, tag, 14.0f));
    text::draw_text(frame, fonts.bold, tag,
                    clamp_i32(std::int64_t{r.x} + r.width - 72 - tw),
                    clamp_i32(std::int64_t{r.y} + (std::int64_t{r.height} - 14) / 2 + 3), 14.0f,
                    enabled ? 0xE2B7CA : 0x8F7D89);
  }

  // The two hint lines sit at fixed heights below the rows, whatever the rows box says.
  ui::draw_centred_line(frame, fonts.regular, story::ui_text(loc, "resume.controls"), 836, 18.0f,
               0xC5AEBE);
  ui::draw_centred_line(frame, fonts.regular, story::ui_text(loc, "resume.story_controls"), 872, 16.0f,
               0x9F8797);
}

}  // namespace ossivane::screens
