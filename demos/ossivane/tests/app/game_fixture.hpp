// The App on a scratch player folder: the fixture story, its saves and a settings file of its
// own, with the monotonic clock fixed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../story/story_fixture.hpp"
#include "app/app_builder.hpp"
#include "platform/monotonic_clock.hpp"
#include "state/app.hpp"

namespace ossivane::app::game_fixture {

namespace fs = std::filesystem;
using story::fixture::slurp;
using story::fixture::spit;
using story::fixture::TempDir;

// The fixture story with every picture ready, so that the gallery counts them: cg_gate (start
// and hall) and cg_cliff; the locked vault's cg_vault stays out.
inline story::StoryDocument game_document() {
  story::StoryDocument d = story::fixture::document();
  for (story::NodeSpec& n : d.nodes) n.visual.status = story::VisualStatus::Ready;
  return d;
}

// The player's folder of story::fixture plus OSSIVANE_SETTINGS at <folder>/config/settings.json.
class GameFolder : public story::fixture::PlayerFolder {
 public:
  explicit GameFolder(const story::StoryDocument& d = game_document())
      : PlayerFolder(d) {
    process().set("OSSIVANE_SETTINGS", settings_file().native());
  }
  fs::path settings_file() const { return story_file().parent_path() / "config" / "settings.json"; }
};

inline state::App make_app() {
  auto app = new_app();
  if (!app) {
    ADD_FAILURE() << app.error().one_line();
    return state::App{};
  }
  return std::move(*app);
}

// Whatever the action wrote to standard error.
template <class F>
std::string stderr_of(F&& action) {
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

// The parts of the App the actions change, for "nothing changed" comparisons.
struct Observed {
  state::Screen screen;
  std::optional<story::StoryState> state;
  std::vector<story::StoryState> rollback;
  std::optional<story::SceneView> view;
  std::optional<std::string> status;
  std::uint64_t focus;
  bool revealed;
  bool save_exists;
  bool dirty;
  friend bool operator==(const Observed&, const Observed&) = default;
};

inline Observed observe(const state::App& app) {
  return Observed{app.screen,
                  app.playthrough ? std::optional(app.playthrough->state) : std::nullopt,
                  app.playthrough ? app.playthrough->rollback : std::vector<story::StoryState>{},
                  app.scene_view,
                  app.status_message,
                  app.choice_focus,
                  app.text_revealed,
                  app.save_exists,
                  app.dirty};
}

}  // namespace ossivane::app::game_fixture
