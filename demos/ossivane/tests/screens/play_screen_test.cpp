/*
 * Tests draw_play_screen by painting an App's frame and comparing it with frames built from the
 * same drawing primitives. Other checks compare it with the set of pixels that change when one
 * style property switches from red to blue. paint runs the screen and returns the frame; ink
 * collects the pixels a text alone lights on black. colour_ink reparses the style sheet twice and
 * diffs the two paints, isolating whatever is drawn in that one property. Cases cover body text
 * sizing, the save footer, the continue prompt's hover, choice rows, room and art lookup, missing
 * fonts or scene, the stats panel and the speaker plate.
 */
#include "screens/play_screen.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "common/saturate.hpp"
#include "pixels/primitives.hpp"
#include "platform/monotonic_clock.hpp"
#include "screens/play_geometry.hpp"
#include "ui/choice_row.hpp"
#include "ui/room_fallback.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {
namespace {

using namespace std::chrono_literals;
using common::round_i32;
using pixels::FrameBuffer;
using testing::differences;
using testing::make_app;

using Pixels = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Returns a copy, so callers can keep several paints of the same app side by side.
FrameBuffer paint(state::App& app) {
  draw_play_screen(app);
  return app.frame;
}

// The pixels a text covers when drawn alone.
Pixels ink(const text::FontFace& face, std::string_view s, std::int32_t x, std::int32_t y,
           float size) {
  // Both frames are full-size opaque black; the white text on one is the only difference.
  FrameBuffer black(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  text::draw_text(black, face, s, x, y, size, 0xFFFFFF);
  return differences(black, FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000));
}

// The pixels that change when one property of the dialogue panel changes colour.
Pixels colour_ink(state::App& app, const std::string& rules, const std::string& property) {
  // The colour rule comes after the given rules, so it overrides that property if they set it.
  app.style_sheet = ui::parse_menu_style(rules + " .dialogue-panel { " + property + ": #ff0000; }");
  const FrameBuffer red = paint(app);
  app.style_sheet = ui::parse_menu_style(rules + " .dialogue-panel { " + property + ": #0000ff; }");
  return differences(red, paint(app));
}

std::string words(int n) {
  std::string s;
  // Cycles three ASCII words; pop_back trims the trailing space, which needs n of at least 1.
  for (int i = 0; i < n; ++i) s += i % 3 == 0 ? "palabra " : i % 3 == 1 ? "lumbre " : "sed ";
  s.pop_back();
  return s;
}

TEST(PlayScreen, BodyTextTakesTheLargestSizeOfAtMostThreeLines) {
  state::App app = make_app();
  // Defaults for every box and size; the footer and prompt pushed off the frame, so the
  // text is all that differs between two paints.
  app.style_sheet = ui::parse_menu_style(".dialogue-panel { footer-inset: -500; }");
  const text::FontFace& regular = app.fonts->regular;
  // The default panel's 1485 px less 52 px of padding on each side: 1381 px.
  constexpr std::int32_t kWrap = 1485 - 2 * 52;
  auto lines_at = [&](const std::string& t, float s) {
    return text::wrap_text(regular, t, kWrap, s).size();
  };

  // A text that needs four lines at 28 but fits three lines at a smaller size.
  std::string shrinking;
  float shrunk = 0;
  // Tries ever longer texts from 20 words. The first one that needs four lines at 28 is searched
  // downward in half steps for a size that fits three. If that text has no such size above 20, the
  // loop stops and the asserts below fail.
  for (int n = 20; n < 200 && shrunk == 0; ++n) {
    const std::string t = words(n);
    if (lines_at(t, 28) < 4) continue;
    for (float s = 27.5f; s > 20; s -= 0.5f) {
      if (lines_at(t, s) <= 3) {
        shrinking = t, shrunk = s;
        break;
      }
    }
    if (shrunk == 0) break;
  }
  ASSERT_GT(shrunk, 20);
  ASSERT_LT(shrunk, 28);
  // Half a step larger gives four lines again, so shrunk is the largest half step that fits in
  // three.
  ASSERT_EQ(lines_at(shrinking, shrunk + 0.5f), 4u);

  struct Case {
    const char* what;
    std::string text;
    float size;
    std::int32_t step;
  };
  // The line step scales from 43 at size 28: at 20 it is round(43 * 20 / 28) = round(30.7) = 31.
  const Case cases[] = {
      {"three lines at the start size", words(20), 28, 43},
      {"shrunk to three lines", shrinking, shrunk, round_i32(43 * shrunk / 28)},
      {"never three lines: 20, as many lines as it takes", words(400), 20, 31},
  };
  ASSERT_LE(lines_at(cases[0].text, 28), 3u);
  // 400 words stay over three lines even at 20.5, so the size can only bottom out at 20.
  ASSERT_GE(lines_at(cases[2].text, 20.5f), 4u);

  // An empty text paints everything but the body, which is the base each expected frame starts
  // from.
  app.scene_view->text = "";
  FrameBuffer bare = paint(app);
  for (const Case& c : cases) {
    app.scene_view->text = c.text;
    FrameBuffer want = bare;
    // Body text starts at the panel corner plus 52 px across and 42 px down, in the regular face.
    text::draw_text_block(want, regular, c.text, 218 + 52, 750 + 42, kWrap, c.step, c.size,
                          0xFFF7FB);
    EXPECT_TRUE(paint(app).pixels == want.pixels) << c.what;

    // Mid-reveal the size still comes from the whole text.
    platform::FakeMonotonicClock clock;
    app.text_revealed = false;
    app.reveal_started_at = clock.now() - 500ms;  // 36 clusters
    // Taking 36 bytes gives the 36 clusters because every word is ASCII.
    const std::string shown(c.text.substr(0, 36));
    want = bare;
    text::draw_text_block(want, regular, shown, 218 + 52, 750 + 42, kWrap, c.step, c.size, 0xFFF7FB);
    EXPECT_TRUE(paint(app).pixels == want.pixels) << c.what << " mid-reveal";
    EXPECT_FALSE(app.text_revealed);
    // Restored so the next case starts fully revealed.
    app.text_revealed = true;
  }
}

TEST(PlayScreen, FooterNamesTheSaveStateNeverTheMessage) {
  state::App app = make_app();  // the first node: the continue prompt, text revealed
  struct Case {
    const char* what;
    bool status, rollback;
    const char* key;
    const char* property;  // the colour it is drawn in
  };
  const Case cases[] = {
      {"a stored message, whatever the rollback", true, true, "play.save_error", "error-color"},
      {"a stored message, no rollback", true, false, "play.save_error", "error-color"},
      {"no message, no rollback", false, false, "play.save_active", "secondary-color"},
      {"no message, a rollback", false, true, "play.save_rollback", "secondary-color"},
  };
  for (const Case& c : cases) {
    // Any stored message selects the play.save_error line; the message text itself is never drawn.
    if (c.status) app.status_message = "no se pudo escribir /x/continue.json";
    else app.status_message.reset();
    // The rollback list is made empty or one entry long, so both states are tried.
    app.playthrough->rollback.resize(c.rollback ? 1 : 0);
    // Default boxes: the footer sits 48 px up from the panel's bottom, 52 px in, at 14 px.
    const Pixels footer =
        ink(app.fonts->bold, story::ui_text(app.localizer, c.key), 218 + 52, 750 + 248 - 48, 14);
    ASSERT_FALSE(footer.empty());
    for (const std::string property : {"error-color", "secondary-color"}) {
      const Pixels got = colour_ink(app, "", property);
      // The footer must be all the ink of the matching colour, and the other colour must change no
      // pixel.
      if (property == c.property) EXPECT_EQ(got, footer) << c.what;
      else EXPECT_TRUE(got.empty()) << c.what << " " << property;
    }
  }
}

TEST(PlayScreen, ContinuePromptReactsInsideTheZoneEdgesIncluded) {
  state::App app = make_app();
  ASSERT_TRUE(offers_only_continue(*app.scene_view));
  const std::string label(story::ui_text(app.localizer, "play.continue"));
  auto prompt_ink = [&](const char* mark) {
    const std::string text = fmt::format("{}  {}", label, mark);
    // The prompt is right-aligned: its width at 16 px is rounded and subtracted from the panel's
    // right edge less 52 px of padding.
    const std::int32_t w = round_i32(text::text_width(app.fonts->bold, text, 16));
    return ink(app.fonts->bold, text, 218 + 1485 - 52 - w, 750 + 248 - 48, 16);
  };
  // » marks the hovered prompt and › the resting one, so the two inks differ.
  const Pixels hovered = prompt_ink("\u00BB"), resting = prompt_ink("\u203A");
  ASSERT_NE(hovered, resting);
  struct Case {
    const char* what;
    std::string rules;
    std::int32_t x, y;
    bool hover;
  };
  // The zone's left edge is 218 - 72 = 146, and one pixel left of it is outside; its bottom-right
  // corner is 1775, 1032.
  const Case cases[] = {
      {"on the zone's left edge", "", 218 - 72, 900, true},
      {"one pixel further out", "", 218 - 73, 900, false},
      {"on the zone's bottom-right corner", "", 218 + 1485 + 72, 750 + 248 + 34, true},
      {"no pointer, though the zone reaches over it", ".dialogue-panel { x: 0; y: 0; }", -1, -1,
       false},
  };
  for (const Case& c : cases) {
    app.mouse_x = c.x, app.mouse_y = c.y;
    const Pixels hover_colour = colour_ink(app, c.rules, "action-hover-color");
    const Pixels rest_colour = colour_ink(app, c.rules, "action-color");
    // With the panel moved the prompt lies elsewhere, so only which colour is used is checked, not
    // its pixels.
    if (c.rules.empty()) {
      EXPECT_EQ(hover_colour, c.hover ? hovered : Pixels{}) << c.what;
      EXPECT_EQ(rest_colour, c.hover ? Pixels{} : resting) << c.what;
    } else {
      EXPECT_TRUE(hover_colour.empty()) << c.what;
      EXPECT_FALSE(rest_colour.empty()) << c.what;
    }
  }
}

TEST(PlayScreen, HintPromptOrRowsAndWhoEasesTheHover) {
  platform::FakeMonotonicClock clock;
  const story::SceneChoice go{"continue", "Continuar", std::nullopt, true};
  const story::SceneChoice barred{"continue", "Continuar", "cerrado", false};
  const std::vector<story::SceneChoice> three = {
      {"a", "Uno", std::nullopt, true}, {"b", "Dos", std::nullopt, true},
      {"c", "Tres", std::nullopt, true}};
  struct Case {
    const char* what;
    std::vector<story::SceneChoice> choices;
    bool revealed, fonts, show_art;
    bool rows;  // the rows branch ran: hover eased, its clock stamped
  };
  const Case cases[] = {
      {"revealed continue: the prompt", {go}, true, true, false, false},
      {"a disabled continue is a one-row list", {barred}, true, true, false, true},
      {"three choices", three, true, true, false, true},
      {"an ending: a list of no rows", {}, true, true, false, true},
      {"still revealing: the hint", three, false, true, false, false},
      {"no fonts: no text at all", three, true, false, false, false},
      {"art only", three, true, true, true, false},
  };
  for (const Case& c : cases) {
    state::App app = make_app();
    app.scene_view->choices = c.choices;
    app.text_revealed = c.revealed;
    app.reveal_started_at = clock.now();  // one cluster shown
    if (!c.fonts) app.fonts.reset();
    app.show_art = c.show_art;
    app.lists_animating = false;
    // Hover values of 0.5 and a clock 10 ms old reveal whether the rows branch eased and stamped
    // them.
    app.choice_hover = {0.5f, 0.5f, 0.5f};
    app.hover_clock = clock.now() - 10ms;
    draw_play_screen(app);
    // Only the rows branch stamps the clock to now and moves hover from 0.5. A revealed disabled
    // continue and an empty ending list both take that branch.
    EXPECT_EQ(app.hover_clock == clock.now(), c.rows) << c.what;
    EXPECT_EQ(app.choice_hover[0] != 0.5f, c.rows) << c.what;
    // The rows' hover is still moving; any other branch leaves the flag as the shell set it.
    EXPECT_EQ(app.lists_animating, c.rows) << c.what;
    // The reveal flag keeps its value in every branch, since only one cluster had time to show.
    EXPECT_EQ(app.text_revealed, c.revealed) << c.what;
  }
}

TEST(PlayScreen, RowsSitWhereTheGeometrySaysWithHoverPressAndFocus) {
  state::App app = make_app();
  testing::advance_to(app, "p01_dessert");
  app.reduced_motion = true;  // hover values jump to their targets
  app.mouse_pressed = true;
  std::vector<story::SceneChoice> choices = app.scene_view->choices;
  ASSERT_EQ(choices.size(), 3u);
  const std::vector<common::Rect> rows = story_choice_rows(app.style_sheet, 3);
  // The centre of the second row, where the pointer rests in both cases.
  const std::int32_t cx = rows[1].x + rows[1].width / 2, cy = rows[1].y + rows[1].height / 2;

  struct Case {
    const char* what;
    bool second_enabled;
    std::uint64_t focus;
    std::optional<std::size_t> hovered;
  };
  const Case cases[] = {
      {"the pointer on the second row, the third focused", true, 2, 1},
      {"a disabled row under the pointer is not hovered", false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    choices[1].enabled = c.second_enabled;
    app.choice_focus = c.focus;
    app.mouse_x = cx, app.mouse_y = cy;
    // Painting once with no choices gives the frame without rows, onto which the expected rows are
    // drawn.
    app.scene_view->choices.clear();
    const FrameBuffer bare = paint(app);  // everything but the rows
    app.scene_view->choices = choices;
    const FrameBuffer got = paint(app);

    FrameBuffer want = bare;
    for (std::size_t k = 0; k < 3; ++k) {
      const bool hover = c.hovered == k;
      const bool selected = k == c.focus;
      // Reduced motion: the hovered row at 1; with none hovered the focused row rests at 0.18.
      const float value = hover ? 1.0f : (!c.hovered && selected) ? 0.18f : 0.0f;
      EXPECT_FLOAT_EQ(app.choice_hover[k], value) << c.what << " row " << k;
      // Each row is drawn numbered from 1, with the same geometry the screen used.
      ui::draw_choice_row(want, *app.fonts, rows[k].x, rows[k].y, rows[k].width, rows[k].height,
                          choices[k].label, k + 1, selected, value, hover,
                          ui::choice_item_style(app.style_sheet, "story-choices", k,
                                                choices[k].enabled, selected, hover, hover));
    }
    EXPECT_TRUE(got.pixels == want.pixels) << c.what;
    // With reduced motion the hover values arrive at once, so nothing is left animating.
    EXPECT_FALSE(app.lists_animating) << c.what;
  }
}

TEST(PlayScreen, RoomAndIllustrationByTheirNamingRules) {
  // Small solid pictures in distinct colours make each chosen file show in the frame.
  auto solid = [](std::uint32_t argb) { return FrameBuffer(24, 12, argb); };
  testing::FakePictures pictures;
  pictures.add("native_1080p/bg/bg_void.png", solid(0xFF2040A0));
  pictures.add("halls/throne_room.png", solid(0x80FF8000));
  pictures.add("native_1080p/cg/cg_p01_buffet_intro.png", solid(0xFF00FF00));
  pictures.add("native_1080p/cg/p01_buffet_intro.png", solid(0xFFFF00FF));
  pictures.add("native_1080p/cg/lonely.png", solid(0xFF00FFFF));
  pictures.add("art/own.png", solid(0xFFFFFF00));
  struct Case {
    const char* what;
    std::string background, node;
    std::optional<std::string> asset;
    const char* room;  // picture drawn, or none for the procedural room of the key
    const char* art;   // or none
  };
  // The case strings state each rule. A key without a slash maps into the bg folder with a bg_
  // prefix. The asset is tried first, then the cg_ name of the node, then the node id, all under
  // the cg folder.
  const Case cases[] = {
      {"a room key under the bg folder; the cg_ candidate", "void", "p01_buffet_intro",
       std::nullopt, "native_1080p/bg/bg_void.png", "native_1080p/cg/cg_p01_buffet_intro.png"},
      {"a key with a slash names the picture; the asset first", "halls/throne_room",
       "p01_buffet_intro", "art/own", "halls/throne_room.png", "art/own.png"},
      {"a missing slashed key: the flat fill of the whole key; a missing asset passes on",
       "halls/void", "p01_buffet_intro", "art/missing", nullptr,
       "native_1080p/cg/cg_p01_buffet_intro.png"},
      {"no picture: the procedural room; an empty asset is tried and passes on",
       "castle_balcony", "p01_buffet_intro", "", nullptr, "native_1080p/cg/cg_p01_buffet_intro.png"},
      {"the last candidate, the node id itself", "void", "lonely", "art/missing",
       "native_1080p/bg/bg_void.png", "native_1080p/cg/lonely.png"},
      {"no illustration at all", "void", "nothing", std::nullopt, "native_1080p/bg/bg_void.png",
       nullptr},
  };
  for (const Case& c : cases) {
    state::App app = make_app();
    app.images.source = pictures.source();
    app.show_art = true;
    app.text_revealed = false;
    app.scene_view->background = c.background;
    app.scene_view->node_id = c.node;
    app.scene_view->visual_asset = c.asset;
    // With the text unrevealed and show_art on, only the room and the art are painted, layered on
    // the untouched start frame.
    FrameBuffer want = app.frame;
    auto picture = [&](const char* name) {
      // Dereferenced without a check: every name passed here is one the fake source holds.
      return *images::load_image(app.images, name, images::ArtVariant::Original);
    };
    if (c.room) pixels::blit_image(want, 0, 0, picture(c.room));
    else ui::draw_room_fallback(want, c.background);
    if (c.art) pixels::blit_image(want, 0, 0, picture(c.art));
    EXPECT_TRUE(paint(app).pixels == want.pixels) << c.what;
    EXPECT_FALSE(app.text_revealed) << c.what << ": art only, the typewriter is not asked";
  }
}

TEST(PlayScreen, WithoutFontsOnlyTheDimmedArtAndNothingRevealed) {
  state::App app = make_app();
  app.fonts.reset();
  app.text_revealed = false;
  FrameBuffer want = app.frame;
  // Without fonts, the screen paints the procedural room and the dimming fill and nothing else.
  ui::draw_room_fallback(want, app.scene_view->background);
  pixels::fill_rect(want, 0, 0, 1920, 1080, 0x10100818);
  // Two paints in a row must agree, so the first paint leaves nothing that changes the second.
  for (int paint_count = 0; paint_count < 2; ++paint_count) {
    EXPECT_TRUE(paint(app).pixels == want.pixels);
    EXPECT_FALSE(app.text_revealed);
  }

  // Without a scene view the frame keeps what it held.
  app.scene_view.reset();
  // A frame of one marked colour shows whether anything was drawn without a scene view.
  app.frame = FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF010203);
  EXPECT_TRUE(paint(app).pixels == FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF010203).pixels);
}

TEST(PlayScreen, StatsPanelOnlyWithTheSceneFlagAndAPlaythrough) {
  state::App app = make_app();
  app.playthrough->state.variables["fear"] = 40;
  const FrameBuffer with_hud = paint(app);
  app.scene_view->show_hud = false;
  const FrameBuffer flag_off = paint(app);
  app.scene_view->show_hud = true;
  app.playthrough.reset();
  const FrameBuffer no_playthrough = paint(app);
  // Turning the scene flag off and dropping the playthrough give the same frame, so either one
  // alone removes the panel.
  EXPECT_TRUE(flag_off.pixels == no_playthrough.pixels);
  const Pixels hud = differences(with_hud, flag_off);
  ASSERT_FALSE(hud.empty());
  // Everything that differs lies in the panel's box with its glow and shadow (28, 38, 438 x 220;
  // its title plate from y 20).
  for (const auto& [x, y] : hud) {
    // The bounds allow 8 px left of the box, 16 px right of it, 10 px above the plate's top at 20,
    // and 20 px below the box.
    EXPECT_TRUE(x >= 20 && x < 28 + 438 + 16 && y >= 10 && y < 38 + 220 + 20) << x << ", " << y;
  }
}

TEST(PlayScreen, SpeakerNameFitsThePlateFromItsSheetSize) {
  state::App app = make_app();
  const text::FontFace& display = app.fonts->display;
  struct Case {
    const char* what;
    std::string name, rules;
    float start;
    std::int32_t plate_y;
  };
  const Case cases[] = {
      {"a short name at the default 35", "Ana", "", 35, 686},
      {"a long name shrinks", "Maribel Ortuño de la Vega y Salcedo", "", 35, 686},
      {"too long even at 20: drawn at 20, overflowing", std::string(60, 'W'), "", 35, 686},
      {"a sheet size of 20 is used without fitting", std::string(60, 'W'),
       ".speaker-plate { font-size: 20; }", 20, 686},
      // Raised, so the big name stays clear of the panel drawn after it.
      {"a huge sheet size starts at 512", "Ana", ".speaker-plate { font-size: 90000; y: 300; }",
       512, 300},
  };
  for (const Case& c : cases) {
    app.scene_view->speaker_name = c.name;
    // Plate at 675, 686, 570 x 81 by default; the name may use 570 - 64 px.
    const ui::FittedText fit = ui::fit_text(display, c.name, c.start, 20, 570 - 64, 35);
    if (c.name.size() == 60) {
      // A name of 60 W is wider than the 506 px even at 20, which the overflow cases rely on.
      EXPECT_GT(fit.width, 570 - 64) << c.what;
    }
    // The name is centred across the plate and placed vertically from its rounded size: at 35 on
    // the default plate, y = 686 + (81 - 35) / 2 - 2 = 707.
    const Pixels want = ink(display, c.name, 675 + (570 - fit.width) / 2,
                            c.plate_y + (81 - round_i32(fit.size)) / 2 - 2, fit.size);
    // The colour rule follows the case's rules, so the red and blue paints differ in exactly the
    // name's ink.
    app.style_sheet = ui::parse_menu_style(c.rules + " .speaker-plate { color: #ff0000; }");
    const FrameBuffer red = paint(app);
    app.style_sheet = ui::parse_menu_style(c.rules + " .speaker-plate { color: #0000ff; }");
    EXPECT_EQ(differences(red, paint(app)), want) << c.what;
  }
}

}  // namespace
}  // namespace ossivane::screens
