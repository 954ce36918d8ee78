// One playthrough of a story: created, restarted, moved on by choices with a rollback
// snapshot each, and persisted to the continue save and the gallery file after every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "common/text.hpp"
#include "story/runtime.hpp"
#include "story/scene_view.hpp"
#include "story/story.hpp"

namespace ossivane::story {

// How many earlier states a playthrough keeps for stepping back.
inline constexpr std::size_t kRollbackLimit = 128;

struct Playthrough {
  Story story;  // loaded with the playthrough, never changed afterwards
  StoryState state;
  std::vector<StoryState> rollback;       // oldest first, at most kRollbackLimit
  std::optional<std::string> save_error;  // the last failed autosave, one line
  bool autosave = true;
};

struct StoryStats {
  std::int64_t fear = 0;
  std::int64_t devotion = 0;
  std::int64_t dignity = 0;
  std::int64_t hunger = 0;
  std::int64_t decree = 0;
  friend bool operator==(const StoryStats&, const StoryStats&) = default;
};

// The story from its usual source, standing at its start; writes nothing. Autosave is off
// for the tool and capture modes of the command line.
[[nodiscard]] common::Result<Playthrough> new_playthrough();
// Back to the start with an empty rollback list, then persisted. Unchanged on failure.
[[nodiscard]] common::Status restart_playthrough(Playthrough& p);
// Takes the visible choice at `index`. On failure the playthrough is as it was before.
[[nodiscard]] common::Status choose(Playthrough& p, std::size_t index);
// Writes the continue save, then the gallery file; the first failure goes to save_error.
void persist_playthrough(Playthrough& p);
[[nodiscard]] common::Result<SceneView> build_scene_view(const Playthrough& p);
// Never fails; the error branch exists for callers' uniformity.
[[nodiscard]] common::Result<StoryStats> read_stats(const common::OrderedMap<std::int64_t>& variables);

}  // namespace ossivane::story
