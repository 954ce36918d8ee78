// The rules by which a story is played: node entry, the release lock, conditions and
// effects on the story variables, the choices a node offers, fitting a saved state to the
// story loaded now, and the illustrations a state has unlocked. Plain functions: the story is
// only read, the state belongs to the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "common/text.hpp"
#include "story/document.hpp"
#include "story/story.hpp"

namespace ossivane::story {

// One choice taken.
struct HistoryEntry {
  std::string node;
  std::string choice;  // the choice's id, or "continue"
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The position of one playthrough.
struct StoryState {
  std::string story_id;
  std::uint32_t story_revision = 0;
  std::string node;
  common::OrderedMap<std::int64_t> variables;  // an absent name reads as 0
  common::OrderedMap<std::uint32_t> visited;   // node id to visit count
  std::vector<HistoryEntry> history;           // oldest first, never trimmed
  friend bool operator==(const StoryState&, const StoryState&) = default;
};

inline constexpr std::string_view kContinueChoiceId = "continue";

// One choice a node offers at this moment.
struct VisibleChoice {
  std::string id;
  std::string label;
  std::string target;
  std::vector<EffectSpec> effects;
  std::optional<std::string> disabled_reason;  // carried also when enabled
  bool enabled = true;
  friend bool operator==(const VisibleChoice&, const VisibleChoice&) = default;
};

// "nodo inexistente: {}"
[[nodiscard]] common::Result<const NodeSpec*> find_node(const Story& story, std::string_view id);
// "cuarto inexistente: {}"
[[nodiscard]] common::Result<const RoomSpec*> find_room(const Story& story, std::string_view id);
// Null when the story has no such character.
const CharacterSpec* find_character(const Story& story, std::string_view id);

// The node to enter for `id`: the release's playable_until when the node carries a locked tag.
[[nodiscard]] common::Result<std::string> apply_release_lock(const Story& story, std::string_view id);
// Moves the state onto the node (after the release lock), counts the visit and runs its
// effects. On failure the state is unchanged.
[[nodiscard]] common::Status enter_node(const Story& story, StoryState& state, std::string_view id);
// A state standing on the start node, its entry effects already run.
[[nodiscard]] common::Result<StoryState> new_story_state(const Story& story);

bool conditions_hold(const common::OrderedMap<std::int64_t>& variables,
                     const std::vector<ConditionSpec>& conditions);
// Each effect sees the ones before it; add and subtract saturate at the 64-bit limits.
void apply_effects(common::OrderedMap<std::int64_t>& variables,
                   const std::vector<EffectSpec>& effects);

std::vector<VisibleChoice> visible_choices(std::string_view continue_label,
                                           const StoryState& state, const NodeSpec& node);

// The saved state fitted to this story, or why it does not fit.
[[nodiscard]] common::Result<StoryState> reconcile_saved_state(const Story& story, StoryState state);

// One step of the walk over `visited` keys from `pos`: the next unlocked asset, or nothing
// once the walk reaches the end. `pos` is left just past the node that gave the asset.
using VisitedIterator = common::OrderedMap<std::uint32_t>::const_iterator;
std::optional<std::string_view> next_visited_asset(const Story& story, VisitedIterator& pos,
                                                   VisitedIterator end);
// Every asset of the visited nodes that the story knows, carry no locked tag and show one.
common::OrderedSet visited_assets(const Story& story, const StoryState& state);

}  // namespace ossivane::story
