#include "screens/title_screen.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "images/picture_table.hpp"
#include "pixels/primitives.hpp"
#include "screens/title_mood.hpp"

namespace ossivane::screens {
namespace {

using namespace std::chrono_literals;
using testing::pixel;
using testing::put_picture;
using testing::solid_picture;

constexpr auto kFrame60 = std::chrono::nanoseconds(16666667);
constexpr std::uint64_t mood(TitleMood m) { return static_cast<std::uint64_t>(m); }

// The pointer over the middle of each hot region of the shipped overlay.
constexpr std::int32_t kRegionX = 900;
constexpr std::int32_t kRegionY[3] = {650, 790, 930};

class TitleScreenTest : public testing::ScreenTest {
 protected:
  // No fonts and only the pictures a test puts in: the title's clocks, moods and highlights.
  state::App bare_app() {
    state::App app = make_app(story::Language::Spanish, false);
    testing::without_embedded_pictures(app.images);
    return app;
  }

  // The same with an overlay of the shipped size, opaque in one colour.
  state::App overlay_app() {
    state::App app = bare_app();
    put_picture(app.images, images::kTitleOverlay, solid_picture(705, 1050, 100, 150, 220));
    return app;
  }

  void paint_at(state::App& app, std::chrono::nanoseconds t) {
    clock_.set(at(t));
    draw_title_screen(app);
  }
};

TEST_F(TitleScreenTest, IdleCycleChangesMoodOnItsGrid) {
  state::App app = bare_app();
  struct Case {
    std::chrono::milliseconds t;
    TitleMood mood;
  };
  const Case cases[] = {
      {0ms, TitleMood::Garden},          {3499ms, TitleMood::Garden},
      {3500ms, TitleMood::SurrealPoppy}, {7499ms, TitleMood::SurrealPoppy},
      {7500ms, TitleMood::SurrealEyes},  {23499ms, TitleMood::CosmicTrail},
      {23500ms, TitleMood::Smoking},     {27500ms, TitleMood::Garden},
      {31500ms, TitleMood::SurrealPoppy},
  };
  for (const Case& c : cases) {
    paint_at(app, c.t);
    EXPECT_EQ(app.title_mood, mood(c.mood)) << c.t.count() << " ms";
  }
}

TEST_F(TitleScreenTest, NextMoodChangeStaysOnTheGrid) {
  state::App app = bare_app();
  paint_at(app, 10s);
  EXPECT_EQ(app.next_mood_at, at(11500ms));
  paint_at(app, 11500ms);  // exactly on the deadline: the next one
  EXPECT_EQ(app.next_mood_at, at(15500ms));
  paint_at(app, 100s);  // many steps at once
  EXPECT_EQ(app.next_mood_at, at(103500ms));

  // Another selection leaves the deadline alone; coming back to 0 restarts the cycle.
  app.title_selection = 1;
  paint_at(app, 200s);
  EXPECT_EQ(app.next_mood_at, at(103500ms));
  app.title_selection = 0;
  paint_at(app, 201s);
  EXPECT_EQ(app.idle_since, at(201s));
  EXPECT_EQ(app.next_mood_at, at(204500ms));
  EXPECT_EQ(app.title_mood, mood(TitleMood::Garden));
}

TEST_F(TitleScreenTest, SelectionAndHoverChooseTheMood) {
  struct Case {
    bool overlay;
    std::uint64_t selection;
    std::optional<std::size_t> hovered_region;
    TitleMood mood;
  };
  // Painted 8 s after idle_since, when the idle mood is SurrealEyes.
  const Case cases[] = {
      {true, 0, std::nullopt, TitleMood::SurrealEyes},
      {true, 1, std::nullopt, TitleMood::Candy},
      {true, 2, std::nullopt, TitleMood::Glitch},
      {true, 5, std::nullopt, TitleMood::Glitch},
      {true, 1, 0, TitleMood::SurrealEyes},  // the idle mood of the old idle_since
      {true, 0, 1, TitleMood::Candy},
      {true, 0, 2, TitleMood::Glitch},
      {true, 1, 2, TitleMood::Glitch},
      {false, 0, std::nullopt, TitleMood::SurrealEyes},
      {false, 1, std::nullopt, TitleMood::Garden},
      {false, 2, std::nullopt, TitleMood::Candy},
      {false, 3, std::nullopt, TitleMood::Glitch},
      {false, 7, std::nullopt, TitleMood::Glitch},
  };
  for (const Case& c : cases) {
    clock_.set(at(0s));
    state::App app = c.overlay ? overlay_app() : bare_app();
    app.title_selection = app.last_title_selection = c.selection;
    if (c.hovered_region) {
      app.mouse_x = kRegionX;
      app.mouse_y = kRegionY[*c.hovered_region];
    }
    paint_at(app, 8s);
    EXPECT_EQ(app.title_mood, mood(c.mood))
        << "overlay " << c.overlay << " selection " << c.selection;
  }
}

TEST_F(TitleScreenTest, CrossfadeWeighsTheNewPictureAndEndsAfterItsTime) {
  state::App app = bare_app();
  put_picture(app.images, "native_1080p/title/menu_bg_garden", solid_picture(4, 4, 255, 0, 0));
  put_picture(app.images, "native_1080p/title/menu_bg_candy", solid_picture(4, 4, 0, 0, 255));
  // A fade from Garden to Candy, which selection 2 of the four-item menu keeps.
  app.title_selection = app.last_title_selection = 2;
  app.title_mood = mood(TitleMood::Candy);
  app.previous_mood = mood(TitleMood::Garden);
  app.crossfading = true;
  app.mood_changed_at = at(0s);
  app.show_art = true;  // the background alone

  paint_at(app, 110ms);
  EXPECT_TRUE(app.crossfading);
  // 1 - 0.5^4 = 0.9375 of alpha 255 is 239.
  EXPECT_EQ(pixel(app.frame, 1, 1), pixels::blend_pixel(0xFFFF0000, 0, 0, 255, 239));

  paint_at(app, 219ms);
  EXPECT_TRUE(app.crossfading);
  paint_at(app, 220ms);
  EXPECT_FALSE(app.crossfading);
  EXPECT_EQ(app.previous_mood, app.title_mood);
  EXPECT_EQ(pixel(app.frame, 1, 1), 0xFF0000FFu);
}

TEST_F(TitleScreenTest, MoodChangeStartsACrossfadeFromTheMoodShown) {
  state::App app = bare_app();
  app.title_selection = app.last_title_selection = 2;
  paint_at(app, 1s);
  EXPECT_EQ(app.title_mood, mood(TitleMood::Candy));
  EXPECT_EQ(app.previous_mood, mood(TitleMood::Garden));
  EXPECT_TRUE(app.crossfading);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.mood_changed_at, at(1s));
  // Interrupted halfway: the new fade starts from Candy.
  app.title_selection = app.last_title_selection = 3;
  paint_at(app, 1100ms);
  EXPECT_EQ(app.title_mood, mood(TitleMood::Glitch));
  EXPECT_EQ(app.previous_mood, mood(TitleMood::Candy));
  EXPECT_EQ(app.mood_changed_at, at(1100ms));
}

TEST_F(TitleScreenTest, ReducedMotionSkipsTheFadeAndTheEasing) {
  state::App app = overlay_app();
  app.reduced_motion = true;
  app.mouse_x = kRegionX;
  app.mouse_y = kRegionY[1];
  paint_at(app, 1s);
  EXPECT_EQ(app.title_mood, mood(TitleMood::Candy));
  EXPECT_EQ(app.previous_mood, mood(TitleMood::Candy));
  EXPECT_FALSE(app.crossfading);
  EXPECT_EQ(app.overlay_hover, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
  EXPECT_FALSE(app.title_animating);
  // Off the regions the selected one rests at its faint highlight at once.
  app.mouse_x = app.mouse_y = -1;
  app.title_selection = app.last_title_selection = 2;
  paint_at(app, 1100ms);
  EXPECT_EQ(app.overlay_hover, (std::array<float, 3>{0.0f, 0.0f, 0.18f}));
}

TEST_F(TitleScreenTest, ShowArtKeepsTheMoodAndShowsTheBareBackground) {
  state::App app = bare_app();  // no picture at all: the gradient and the three discs
  app.show_art = true;
  paint_at(app, 4s);
  EXPECT_EQ(app.title_mood, mood(TitleMood::Garden));
  EXPECT_EQ(app.next_mood_at, at(7500ms));
  EXPECT_EQ(pixel(app.frame, 0, 0), 0xFF0D0611u);
  EXPECT_EQ(pixel(app.frame, 0, 1079), 0xFF2A1030u);
  EXPECT_EQ(pixel(app.frame, 1560, 195), 0xFFC9A4D4u);
  EXPECT_EQ(pixel(app.frame, 1680, 255), 0xFF8F6AA8u);
  EXPECT_EQ(pixel(app.frame, 1584, 177), 0xFF0D0611u);
}

TEST_F(TitleScreenTest, HoveredRegionEasesInAndOut) {
  state::App app = overlay_app();
  app.mouse_x = kRegionX;
  app.mouse_y = kRegionY[0];
  std::chrono::nanoseconds t{0};
  for (int frame = 1; frame <= 10; ++frame) {
    t += kFrame60;
    paint_at(app, t);
  }
  EXPECT_LT(app.overlay_hover[0], 1.0f);
  EXPECT_TRUE(app.title_animating);
  t += kFrame60;
  paint_at(app, t);  // the eleventh frame at 60 per second arrives
  EXPECT_EQ(app.overlay_hover[0], 1.0f);
  EXPECT_TRUE(app.title_animating);
  t += kFrame60;
  paint_at(app, t);
  EXPECT_FALSE(app.title_animating);

  // After a pause one frame counts no more than 0.05 s.
  app.mouse_x = app.mouse_y = -1;
  t += 200ms;
  paint_at(app, t);
  EXPECT_FLOAT_EQ(app.overlay_hover[0], 1.0f - 0.05f / 0.18f);
}

TEST_F(TitleScreenTest, HoveredRegionBrightensAndGetsItsBars) {
  for (const bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed" : "hovered");
    state::App app = overlay_app();
    app.reduced_motion = true;  // full highlight at once
    app.mouse_x = kRegionX;
    app.mouse_y = kRegionY[0];
    app.mouse_pressed = pressed;
    paint_at(app, 1s);
    const pixels::FrameBuffer& f = app.frame;
    // Colour times 1.2 (1.3 pressed), capped at 255; the other regions keep the overlay's.
    const std::uint32_t bright = pressed ? 0xFF82C3FFu : 0xFF78B4FFu;
    EXPECT_EQ(pixel(f, 900, 650), bright);
    EXPECT_EQ(pixel(f, 900, 790), 0xFF6496DCu);
    EXPECT_EQ(pixel(f, 1204, 650), bright);  // no sparkle at full highlight

    // Region 0 is 671, 582, 586 by 147: bars 76 px in, from row 603 and ending 21 px (22
    // pressed) above the bottom.
    const std::uint32_t alpha = pressed ? 170 : 105;
    const std::int32_t thickness = pressed ? 3 : 2;
    const std::uint32_t top_bar = pixels::blend_pixel(bright, 0xFF, 0xE2, 0xA8, alpha);
    const std::uint32_t bottom_bar = pixels::blend_pixel(bright, 0xFF, 0x8E, 0xD8, alpha);
    const std::int32_t bottom = pressed ? 705 : 706;
    for (std::int32_t k = 0; k < thickness; ++k) {
      EXPECT_EQ(pixel(f, 747, 603 + k), top_bar);
      EXPECT_EQ(pixel(f, 1180, 603 + k), top_bar);
      EXPECT_EQ(pixel(f, 900, bottom + k), bottom_bar);
    }
    EXPECT_EQ(pixel(f, 746, 603), bright);
    EXPECT_EQ(pixel(f, 1181, 603), bright);
    EXPECT_EQ(pixel(f, 900, 603 + thickness), bright);
    EXPECT_EQ(pixel(f, 900, bottom - 1), bright);
    EXPECT_EQ(pixel(f, 900, bottom + thickness), bright);
  }
}

TEST_F(TitleScreenTest, SparkleCrossesTheRegionWhileTheHighlightRises) {
  state::App app = overlay_app();
  app.mouse_x = kRegionX;
  app.mouse_y = kRegionY[0];
  app.overlay_hover = {0.5f, 0.0f, 0.0f};
  paint_at(app, 0s);  // no time has passed: the highlight holds at 0.5
  ASSERT_EQ(app.overlay_hover[0], 0.5f);
  const pixels::FrameBuffer& f = app.frame;
  // Halfway, the sparkle's centre column is 53 + 240 px into the region, 15 px to each side,
  // over the rows from h/5 for 3h/5 rows.
  const std::uint32_t plain = pixel(f, 1100, 650);
  EXPECT_EQ(pixel(f, 964, 650), pixels::blend_pixel(plain, 0xFF, 0xE7, 0xFA, 44));
  EXPECT_EQ(pixel(f, 964, 611), pixel(f, 964, 650));
  EXPECT_EQ(pixel(f, 964, 698), pixel(f, 964, 650));
  EXPECT_EQ(pixel(f, 964, 610), plain);
  EXPECT_EQ(pixel(f, 964, 699), plain);
  EXPECT_EQ(pixel(f, 978, 650), pixels::blend_pixel(plain, 0xFF, 0xE7, 0xFA, 3));
  EXPECT_EQ(pixel(f, 979, 650), plain);
  EXPECT_EQ(pixel(f, 949, 650), plain);
}

}  // namespace
}  // namespace ossivane::screens
