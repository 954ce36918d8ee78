// The App as the story engine sees it when a saved game is restored: something that installs
// the restored playthrough for play.
#pragma once

#include "common/error.hpp"
#include "state/app.hpp"
#include "story/playthrough.hpp"
#include "story/restore.hpp"

namespace ossivane::app {

// Hands a restored playthrough to start_playing on the App it borrows.
class AppPlayStarter final : public story::PlayStarter {
 public:
  explicit AppPlayStarter(state::App& app) : app_(app) {}
  [[nodiscard]] common::Status start_playing(story::Playthrough p) override;

 private:
  state::App& app_;
};

// Restores the continue save and starts playing it; before start_playing runs a failure leaves
// the App as it was.
[[nodiscard]] common::Status load_saved_game(state::App& app);

}  // namespace ossivane::app
