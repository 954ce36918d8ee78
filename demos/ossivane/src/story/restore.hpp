// Restoring a saved game: a fresh playthrough on the story loaded now, its state and rollback
// replaced by the continue save's after each is fitted to that story, then handed over for play.
#pragma once

#include "common/error.hpp"
#include "story/playthrough.hpp"

namespace ossivane::story {

// What the application shell offers the story engine: installing a playthrough for play.
// On failure the implementation drops the playthrough and leaves itself as it was.
class PlayStarter {
 public:
  virtual ~PlayStarter() = default;
  [[nodiscard]] virtual common::Status start_playing(Playthrough p) = 0;
};

// Reads, checks and fits the continue save, then calls app.start_playing. Before that call
// nothing of `app` is touched, so a failure leaves it as it was.
[[nodiscard]] common::Status load_saved_game(PlayStarter& app);

}  // namespace ossivane::story
