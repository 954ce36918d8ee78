// The title, resume and options screens in four interface languages with the embedded
// pictures, written to build/looks/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app_fixture.hpp"
#include "images/picture_table.hpp"
#include "screens/options_screen.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_screen.hpp"
#include "support/look.hpp"

namespace ossivane::screens {
namespace {

using namespace std::chrono_literals;

class EmbeddedPicturesMenus : public testing::ScreenTest {
 protected:
  void look(const state::App& app, const std::string& name) {
    const auto path = ossivane::testing::write_look(app.frame, name);
    ASSERT_FALSE(path.empty()) << name;
    std::printf("wrote %s\n", path.c_str());
  }
};

constexpr story::Language kLanguages[] = {story::Language::Spanish, story::Language::Russian,
                                          story::Language::Korean,
                                          story::Language::ChineseSimplified};

TEST_F(EmbeddedPicturesMenus, MenuScreensInFourLanguages) {
  for (const story::Language language : kLanguages) {
    const std::string code(story::language_code(language));
    SCOPED_TRACE(code);
    {
      // The overlay with the options region hovered at full highlight.
      clock_.set(at(0s));
      state::App app = make_app(language, true);
      ASSERT_TRUE(app.fonts);
      app.reduced_motion = true;
      app.mouse_x = 900, app.mouse_y = 790;
      app.title_selection = app.last_title_selection = 1;
      draw_title_screen(app);
      ASSERT_NE(images::load_image(app.images, images::kTitleOverlay, images::ArtVariant::Original),
                nullptr);
      look(app, "title-overlay-hover-" + code);
    }
    {
      // Garden fading into the first idle mood, the resume region rising under the pointer.
      clock_.set(at(0s));
      state::App app = make_app(language, true);
      app.mouse_x = 900, app.mouse_y = 650;
      clock_.set(at(3500ms));
      draw_title_screen(app);
      clock_.set(at(3550ms));
      draw_title_screen(app);
      EXPECT_TRUE(app.crossfading);
      look(app, "title-crossfade-" + code);
    }
    {
      // Without the overlay: the text title and the four buttons, "Continuar" selected while
      // it cannot be chosen, the pointer on "Opciones".
      clock_.set(at(0s));
      state::App app = make_app(language, true);
      testing::put_picture(app.images, images::kTitleOverlay, std::nullopt);
      app.title_selection = app.last_title_selection = 1;
      app.mouse_x = 700, app.mouse_y = 900;
      draw_title_screen(app);
      look(app, "title-fallback-" + code);
    }
    for (const bool saved : {true, false}) {
      clock_.set(at(0s));
      state::App app = make_app(language, true);
      app.reduced_motion = true;
      app.save_exists = saved;
      app.choice_focus = saved ? 0 : 1;
      app.mouse_x = 900, app.mouse_y = 700;
      draw_resume_screen(app);
      look(app, std::string(saved ? "resume-save-" : "resume-nosave-") + code);
    }
    {
      clock_.set(at(0s));
      state::App app = make_app(language, true);
      for (std::uint64_t p = 0; p < kOptionsLanguageCount; ++p) {
        if (options_languages()[p].language == language) app.options_cursor = p;
      }
      app.gallery_entries.resize(3);
      app.gallery_total = 86;
      app.mouse_x = 1500, app.mouse_y = 640;
      draw_options_screen(app);
      look(app, "options-" + code);
    }
  }
}

}  // namespace
}  // namespace ossivane::screens
