// Every screen of this folder painted with the embedded pictures in Spanish, Japanese and
// Hindi, on real nodes of the built-in story, written to build/looks/ for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app_fixture.hpp"
#include "platform/monotonic_clock.hpp"
#include "screens/gallery_screen.hpp"
#include "screens/play_geometry.hpp"
#include "screens/play_screen.hpp"
#include "screens/prologue_end_screen.hpp"
#include "story/gallery_list.hpp"
#include "support/look.hpp"

namespace ossivane::screens {
namespace {

using namespace std::chrono_literals;
using story::Language;
using testing::make_app;

struct LookLanguage {
  Language language;
  const char* code;
};
constexpr LookLanguage kLanguages[] = {
    {Language::Spanish, "es"}, {Language::Japanese, "ja"}, {Language::Hindi, "hi"}};

state::App look_app(Language language) {
  state::App app = make_app(language);
  app.images.source = nullptr;  // the embedded pictures
  return app;
}

void write(const pixels::FrameBuffer& frame, const std::string& name) {
  const auto path = ossivane::testing::write_look(frame, name);
  ASSERT_FALSE(path.empty()) << name;
  std::printf("wrote %s\n", path.c_str());
}

// A part of the frame at twice its size, for the details a whole frame hides.
void write_detail(const state::App& app, const std::string& name, std::int32_t x, std::int32_t y,
                  std::int32_t w, std::int32_t h) {
  pixels::FrameBuffer part(static_cast<std::uint64_t>(w) * 2, static_cast<std::uint64_t>(h) * 2, 0);
  for (std::int32_t j = 0; j < 2 * h; ++j) {
    for (std::int32_t i = 0; i < 2 * w; ++i) {
      part.pixels[static_cast<std::size_t>(j) * part.width + static_cast<std::size_t>(i)] =
          testing::pixel(app.frame, x + i / 2, y + j / 2);
    }
  }
  write(part, name);
}

// Every illustration of the story unlocked.
void unlock_everything(state::App& app) {
  common::OrderedSet all;
  for (const auto& node : app.playthrough->story.document.nodes) {
    if (node.visual.asset && !node.visual.asset->empty()) all.insert(*node.visual.asset);
  }
  story::GalleryList list = story::build_gallery_entries(app.playthrough->story, all);
  app.gallery_entries = std::move(list.entries);
  app.gallery_total = list.total;
}

TEST(EmbeddedPictures, PlayScreenLooks) {
  platform::FakeMonotonicClock clock;
  for (const LookLanguage& l : kLanguages) {
    state::App app = look_app(l.language);
    ASSERT_TRUE(images::load_image(app.images, "native_1080p/bg/bg_void", images::ArtVariant::Original));

    // Mid-reveal on the first node: the hint shows in place of the prompt.
    app.text_revealed = false;
    app.reveal_started_at = clock.now() - 1200ms;
    draw_play_screen(app);
    EXPECT_FALSE(app.text_revealed);
    write(app.frame, fmt::format("play-reveal-{}", l.code));

    // Revealed, the pointer in the continue zone.
    app.text_revealed = true;
    const common::Rect zone = continue_zone(app.style_sheet);
    app.mouse_x = zone.x + 10;
    app.mouse_y = zone.y + 10;
    draw_play_screen(app);
    write(app.frame, fmt::format("play-continue-{}", l.code));

    // Three choices over an illustration, the pointer on the second, the first selected.
    testing::advance_to(app, "p01_dessert");
    app.reduced_motion = true;
    const auto rows = story_choice_rows(app.style_sheet, app.scene_view->choices.size());
    ASSERT_EQ(rows.size(), 3u);
    app.mouse_x = rows[1].x + rows[1].width / 2;
    app.mouse_y = rows[1].y + rows[1].height / 2;
    app.playthrough->rollback.resize(1);
    draw_play_screen(app);
    write(app.frame, fmt::format("play-choices-{}", l.code));
    write_detail(app, fmt::format("play-choices-{}-panel", l.code), 100, 780, 960, 300);
    write_detail(app, fmt::format("play-choices-{}-hud", l.code), 0, 0, 480, 270);
  }
}

TEST(EmbeddedPictures, GalleryScreenLooks) {
  for (const LookLanguage& l : kLanguages) {
    state::App app = look_app(l.language);
    unlock_everything(app);
    ASSERT_GT(app.gallery_entries.size(), 9u);
    app.gallery_index = 9;
    app.mouse_x = 200;
    app.mouse_y = 258 + 73 * 2 + 30;
    draw_gallery_screen(app);
    write(app.frame, fmt::format("gallery-{}", l.code));
    write_detail(app, fmt::format("gallery-{}-caption", l.code), 580, 800, 700, 200);
    write_detail(app, fmt::format("gallery-{}-list", l.code), 34, 230, 500, 200);

    app.gallery_entries.clear();
    app.gallery_index = 0;
    app.mouse_x = 300;
    app.mouse_y = 900;
    draw_gallery_screen(app);
    write(app.frame, fmt::format("gallery-empty-{}", l.code));
  }
}

TEST(EmbeddedPictures, PrologueEndScreenLooks) {
  for (const LookLanguage& l : kLanguages) {
    state::App app = look_app(l.language);
    auto& vars = app.playthrough->state.variables;
    vars["fear"] = 35;
    vars["devotion"] = -5;
    vars["dignity"] = 250;
    vars["hunger"] = 80;
    app.gallery_entries.resize(7);
    app.gallery_total = 31;
    app.mouse_x = 700;
    app.mouse_y = 800;
    draw_prologue_end_screen(app);
    write(app.frame, fmt::format("prologue-end-{}", l.code));
  }
}

}  // namespace
}  // namespace ossivane::screens
