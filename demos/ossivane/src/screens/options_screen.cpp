/*
 * Paints the options screen and says where each of its cursor positions lies. A fixed table pairs
 * each grid slot with a language's badge, its own name and a font key, and a compile-time check
 * ties that table to state::kLanguageGrid. options_box turns a cursor position into fixed frame
 * pixels, and options_hovered runs the pointer hit test over those same boxes, so painting,
 * hovering and clicks share one geometry. draw_options_screen first draws the background and shell
 * in one layer pass. It stops there when art is shown or no font set exists; otherwise it writes
 * the headings, the language cells, the gallery count and the two action buttons on top.
 */
#include "screens/options_screen.hpp"

#include <string>
#include <vector>

#include "common/saturate.hpp"
#include "pixels/layers.hpp"
#include "pixels/ornaments.hpp"
#include "pixels/primitives.hpp"
#include "screens/menu_background.hpp"
#include "screens/pointer.hpp"
#include "state/language_grid.hpp"
#include "ui/button_label.hpp"
#include "ui/centred_line.hpp"
#include "ui/panel.hpp"
#include "ui/style_query.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {

using common::round_i32;
using story::Language;

namespace {

constexpr std::string_view kBackground = "native_1080p/title/menu_bg_candy";
constexpr std::uint32_t kVeil = 0xC408040E;
constexpr common::Rect kShell{104, 116, 1712, 826};
constexpr std::int32_t kGridX = 184;
constexpr std::int32_t kGridY = 350;
constexpr std::int32_t kColumnStep = 520;
constexpr std::int32_t kRowStep = 74;
constexpr std::int32_t kCellWidth = 492;
constexpr std::int32_t kCellHeight = 60;
// Six rows per column: with the table's eleven languages, positions 0..5 fill the first column and
// 6..10 the second, so the second column's sixth row stays empty.
constexpr std::uint64_t kRowsPerColumn = 6;
constexpr float kNameSize = 21.0f;
constexpr float kNarrowNameSize = 18.0f;
// The widest a native name may be at 21 px; any wider name is drawn at 18 px (see
// native_name_size).
constexpr std::int32_t kNameRoom = 242;

// Each language's badge, own name and face, in the order of the grid the actions walk and pick
// (checked below), so the cell painted and the language set cannot disagree.
constexpr std::array<OptionsLanguage, kOptionsLanguageCount> kLanguages = {{
    {Language::English, "EN", "English", "en"},
    {Language::Spanish, "ES", "Español", "en"},
    {Language::German, "DE", "Deutsch", "en"},
    {Language::ChineseSimplified, "ZH-CN", "简体中文", "zh-Hans"},
    {Language::ChineseTraditional, "ZH-TW", "繁體中文", "zh-Hant"},
    {Language::Hindi, "HI", "हिन्दी", "hi"},
    {Language::Russian, "RU", "Русский", "en"},
    {Language::Japanese, "JA", "日本語", "ja"},
    {Language::Korean, "KO", "한국어", "ko"},
    {Language::Latin, "LA", "Latine", "en"},
    {Language::Esperanto, "EO", "Esperanto", "en"},
}};

// Checked at compile time: slot p of the table must hold the same language as slot p of
// state::kLanguageGrid and a non-empty badge. A table longer than its eleven initialisers would
// get empty badges and fail here, and a shorter one cannot hold them, so the count is pinned to
// eleven.
constexpr bool every_cell_named() {
  for (std::size_t p = 0; p < kLanguages.size(); ++p) {
    if (kLanguages[p].language != state::kLanguageGrid[p] || kLanguages[p].badge.empty()) {
      return false;
    }
  }
  return true;
}
static_assert(every_cell_named(), "the table follows the grid, each language with its badge");

struct Button {
  common::Rect box;
  std::string_view label_key;
};
// Indexed by position minus kOptionsGalleryButton: entry 0 is the gallery button (position 11) and
// entry 1 is the back button (position 12).
constexpr Button kButtons[2] = {
    {{1308, 608, 420, 74}, "options.open_gallery"},
    {{1308, 732, 420, 68}, "options.back"},
};

// A text width rounded to whole pixels, used below to centre and right-align text.
std::int32_t width_of(const text::FontFace& face, std::string_view text, float size) {
  return round_i32(text::text_width(face, text, size));
}

// Every box in cursor order, for the hit test.
std::array<common::Rect, kOptionsBackButton + 1> all_boxes() {
  // Every position from 0 through kOptionsBackButton has a box (eleven cells, then the two
  // buttons), so the dereference always finds a value.
  std::array<common::Rect, kOptionsBackButton + 1> out;
  for (std::uint64_t p = 0; p < out.size(); ++p) out[p] = *options_box(p);
  return out;
}

}  // namespace

const std::array<OptionsLanguage, kOptionsLanguageCount>& options_languages() {
  return kLanguages;
}

std::optional<common::Rect> options_box(std::uint64_t position) {
  if (position < kOptionsLanguageCount) {
    // Worked example: position 7 lies in column 7 / 6 = 1 and row 7 % 6 = 1, so its cell starts at
    // x = 184 + 520 = 704 and y = 350 + 74 = 424, and it is 492 by 60.
    const auto column = static_cast<std::int32_t>(position / kRowsPerColumn);
    const auto row = static_cast<std::int32_t>(position % kRowsPerColumn);
    return common::Rect{kGridX + kColumnStep * column, kGridY + kRowStep * row, kCellWidth,
                        kCellHeight};
  }
  if (position == kOptionsGalleryButton || position == kOptionsBackButton) {
    // Positions 11 and 12 map onto kButtons by subtracting kOptionsGalleryButton.
    return kButtons[position - kOptionsGalleryButton].box;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> options_hovered(std::int32_t x, std::int32_t y) {
  // Built once, on the first call, from options_box. box_at returns the lowest matching index, and
  // that index is the cursor position itself.
  static const std::array<common::Rect, kOptionsBackButton + 1> boxes = all_boxes();
  return box_at(boxes, x, y);
}

const text::FontFace& native_name_face(const text::LanguageFontMap& language_fonts,
                                       const text::FontSet& fonts, const OptionsLanguage& entry,
                                       Language current) {
  const auto it = language_fonts.find(entry.script_key);
  // A script face registered for the key wins, even over the bold face of the current language. An
  // entry whose face pointer is null falls through to the set's faces.
  if (it != language_fonts.end() && it->second) return *it->second;
  return entry.language == current ? fonts.bold : fonts.regular;
}

float native_name_size(const text::FontFace& face, std::string_view name) {
  // The name is measured at 21 px and compared strictly: a name 250 px wide is drawn at 18 px,
  // while one exactly 242 px wide stays at 21 px.
  return width_of(face, name, kNameSize) > kNameRoom ? kNarrowNameSize : kNameSize;
}

void draw_options_screen(state::App& app) {
  // The per-language faces must be loaded before any name is measured or drawn, because
  // native_name_face looks them up in app.language_fonts.
  text::load_language_fonts(app.language_fonts);
  pixels::FrameBuffer& frame = app.frame;
  const ui::StyleSheet& sheet = app.style_sheet;
  // The shell's shadow and body go in the background's pass: the frame is read and written
  // once for all of them.
  std::vector<pixels::Layer> layers = menu_background_layers(
      app.images, kBackground, app.show_art ? std::nullopt : std::optional<std::uint32_t>(kVeil));
  // The shell and everything on it appear only when art is not being shown and a font set exists;
  // otherwise only the background layers are drawn.
  const bool chrome = !app.show_art && app.fonts;
  ui::ComputedStyle shell;
  if (chrome) {
    shell = ui::element_style(sheet, "options-shell", "panel");
    ui::append_panel_layers(layers, kShell.x, kShell.y, kShell.width, kShell.height, shell);
  }
  // The background, the veil and the shell's body go out in one pass through app.backdrop; with
  // chrome off the function ends right after this pass.
  pixels::draw_layers(frame, layers, app.backdrop);
  if (!chrome) return;
  const text::FontSet& fonts = *app.fonts;
  const story::Localizer& loc = app.localizer;

  // The panel chrome is drawn straight onto the frame after the layer pass, over the shell body
  // that pass painted.
  ui::draw_panel_chrome(frame, kShell.x, kShell.y, kShell.width, kShell.height, shell);
  ui::draw_center_crest(frame, 108, 0xFFFF8EC1);

  ui::draw_centred_line(frame, fonts.bold, story::ui_text(loc, "options.kicker"), 148, 14.0f, 0xD998B7);
  const std::string_view title = story::ui_text(loc, "options.title");
  // The title is centred on the 1920 px frame. It is written twice: first 2 px right and 3 px down
  // in a dark colour as its shadow, then in place.
  const std::int32_t tx = (1920 - width_of(fonts.display, title, 55.0f)) / 2;
  text::draw_text(frame, fonts.display, title, tx + 2, 177, 55.0f, 0x170818);
  text::draw_text(frame, fonts.display, title, tx, 174, 55.0f, 0xFFD9E8);
  ui::draw_centred_line(frame, fonts.regular, story::ui_text(loc, "options.subtitle"), 241, 18.0f,
               0xC9A9B9);
  pixels::draw_divider(frame, 960, 282, 1390, 0xFFB74F7D);

  const ui::ComputedStyle section = ui::element_style(sheet, "options-section", "panel");
  ui::draw_styled_panel(frame, 148, 302, 1090, 554, section);
  ui::draw_styled_panel(frame, 1274, 302, 498, 554, section);
  text::draw_text(frame, fonts.bold, story::ui_text(loc, "options.language"), 184, 316, 17.0f,
                  0xFFC6DC);
  text::draw_text(frame, fonts.bold, story::ui_text(loc, "options.gallery"), 1308, 316, 17.0f,
                  0xFFC6DC);

  // The hover is worked out once and compared with each position below; it is empty for the
  // pointer at -1, -1 and between boxes.
  const std::optional<std::uint64_t> hovered = options_hovered(app.mouse_x, app.mouse_y);
  const ui::ComputedStyle badge_style = ui::element_style(sheet, "language-code", "panel");
  const std::string_view current_tag = story::ui_text(loc, "common.current");
  for (std::uint64_t p = 0; p < kOptionsLanguageCount; ++p) {
    const OptionsLanguage& entry = kLanguages[p];
    const common::Rect cell = *options_box(p);
    const bool is_hovered = hovered == p;
    const bool current = entry.language == loc.language;
    // The style id is built from the language code, so a sheet can style each language cell on its
    // own.
    const std::string id = "language-" + std::string(story::language_code(entry.language));
    // Cursor selection, hover and press (hover with the mouse held down) each feed the cell's
    // style separately, so the cursor and the pointer may rest on different cells.
    ui::draw_styled_panel(frame, cell.x, cell.y, cell.width, cell.height,
                          ui::selectable_button_style(sheet, "language-option", id,
                                                      app.options_cursor == p, is_hovered,
                                                      is_hovered && app.mouse_pressed));
    ui::draw_styled_panel(frame, cell.x + 13, cell.y + 11, 74, 38, badge_style);
    // The badge text is centred in the 74 px badge panel that starts 13 px into the cell.
    text::draw_text(frame, fonts.bold, entry.badge,
                    cell.x + 13 + (74 - width_of(fonts.bold, entry.badge, 13.0f)) / 2,
                    cell.y + 20, 13.0f, 0xFFD4E6);
    const text::FontFace& face = native_name_face(app.language_fonts, fonts, entry, loc.language);
    text::draw_text(frame, face, entry.native_name, cell.x + 105, cell.y + 17,
                    native_name_size(face, entry.native_name), current ? 0xFFF0CC : 0xF2DCE7);
    if (current) {
      // The current language's tag is right-aligned to cell.x + 470, which is 22 px inside the 492
      // px cell.
      text::draw_text(frame, fonts.bold, current_tag,
                      cell.x + 470 - width_of(fonts.bold, current_tag, 11.5f), cell.y + 22, 11.5f,
                      0xF4C77E);
    }
  }
  text::draw_text_block(frame, fonts.regular, story::ui_text(loc, "options.language_help"), 184,
                        806, 1014, 24, 15.0f, 0xBFA4B3);

  // The unlocked count is the number of gallery entries the App holds and the total is
  // gallery_total; both fill placeholders in the localised template.
  const std::string count = story::format_ui_text(
      loc, "options.gallery_count", {"{unlocked}", std::to_string(app.gallery_entries.size())},
      {"{total}", std::to_string(app.gallery_total)});
  // The line starts at 24 px and may shrink to 16.32 px to fit 396 px. The fitted width and size
  // then centre it in a 430 by 56 area at (1308, 381).
  const ui::FittedText fitted = ui::fit_text(fonts.bold, count, 24.0f, 16.32f, 396, 24.0f);
  text::draw_text(frame, fonts.bold, count, 1308 + (430 - fitted.width) / 2,
                  381 + (56 - round_i32(fitted.size)) / 2, fitted.size, 0xF4C77E);
  text::draw_text_block(frame, fonts.regular, story::ui_text(loc, "options.gallery_help"), 1320,
                        458, 406, 30, 18.0f, 0xD6BAC8);

  // Positions 11 and 12 are drawn from kButtons with the ids options-action-11 and
  // options-action-12, in the same boxes options_hovered hits.
  for (std::uint64_t p = kOptionsGalleryButton; p <= kOptionsBackButton; ++p) {
    const Button& b = kButtons[p - kOptionsGalleryButton];
    const bool is_hovered = hovered == p;
    ui::draw_styled_panel(
        frame, b.box.x, b.box.y, b.box.width, b.box.height,
        ui::selectable_button_style(sheet, "options-action", "options-action-" + std::to_string(p),
                                    app.options_cursor == p, is_hovered,
                                    is_hovered && app.mouse_pressed));
    ui::draw_button_label(frame, fonts.bold, story::ui_text(loc, b.label_key), b.box, 20.0f,
                          13.6f, 0xFFEDF6);
  }
  ui::draw_centred_line(frame, fonts.regular, story::ui_text(loc, "options.controls"), 900, 15.0f,
               0xB99AAA);
}

}  // namespace ossivane::screens
