/*
 * Plays a loaded story against a StoryState the caller owns. Lookups go through the story's id
 * indexes. Entering a node first passes the target through the release lock, then counts the visit
 * and runs the node's effects on the same variable map that choice conditions read. A saved state
 * is checked against the current story, sent through the lock again and given any newly declared
 * variables. The visited map is walked one step at a time to gather the illustration assets of
 * unlocked nodes.
 */
#include "story/runtime.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "story/validation.hpp"

namespace ossivane::story {
namespace {

using common::Error;
using common::failf;
using Variables = common::OrderedMap<std::int64_t>;

// An undeclared or missing name reads as 0, so a condition on it compares against 0 rather than
// failing.
std::int64_t value_of(const Variables& variables, std::string_view name) {
  const auto it = variables.find(name);
  return it == variables.end() ? 0 : it->second;
}

// An op outside the six listed cases falls past the switch and counts as not holding.
bool holds(const ConditionSpec& c, std::int64_t value) {
  switch (c.op) {
    case ConditionOp::Eq: return value == c.value;
    case ConditionOp::Ne: return value != c.value;
    case ConditionOp::Gt: return value > c.value;
    case ConditionOp::Gte: return value >= c.value;
    case ConditionOp::Lt: return value < c.value;
    case ConditionOp::Lte: return value <= c.value;
  }
  return false;
}

// An addition can only overflow in the direction of b's sign, which picks the limit: max + 1 gives
// max, and min + (-1) gives min.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return r;
}

// A subtraction overflows upward only when b is negative: max - (-1) gives max, and min - 1 gives
// min.
std::int64_t saturating_subtract(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) {
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return r;
}

// A node is locked when any one of its tags appears in the release's locked_tags.
bool is_locked(const Story& story, const NodeSpec& node) {
  return any_tag_locked(node.tags, story.document.release.locked_tags);
}

}  // namespace

// The index stores a position into document.nodes, so the returned pointer lives as long as the
// Story. The view is copied into a string because the index is keyed by std::string.
common::Result<const NodeSpec*> find_node(const Story& story, std::string_view id) {
  const auto it = story.node_index.find(std::string(id));
  if (it == story.node_index.end()) return failf("nodo inexistente: {}", id);
  return &story.document.nodes[it->second];
}

common::Result<const RoomSpec*> find_room(const Story& story, std::string_view id) {
  const auto it = story.room_index.find(std::string(id));
  if (it == story.room_index.end()) return failf("cuarto inexistente: {}", id);
  return &story.document.rooms[it->second];
}

const CharacterSpec* find_character(const Story& story, std::string_view id) {
  const auto it = story.character_index.find(std::string(id));
  return it == story.character_index.end() ? nullptr : &story.document.characters[it->second];
}

// A locked node is redirected to playable_until without checking that node's own tags. Validation
// has already required it to exist and be unlocked. With no playable_until, asking for a locked
// node is an error.
common::Result<std::string> apply_release_lock(const Story& story, std::string_view id) {
  const NodeSpec* node = TRY(find_node(story, id));
  if (is_locked(story, *node)) {
    if (const auto& until = story.document.release.playable_until) return *until;
    return failf("el nodo {} está bloqueado en esta versión", id);
  }
  return std::string(id);
}

// Every step that can fail runs before the first write to state, which is why a failure leaves the
// state untouched. first_visit is read before the increment, so the entry created at 0 by
// visited[target] counts as new.
common::Status enter_node(const Story& story, StoryState& state, std::string_view id) {
  std::string target = TRY(apply_release_lock(story, id));
  const NodeSpec* node = TRY(find_node(story, target));
  std::uint32_t& count = state.visited[target];
  const bool first_visit = count == 0;
  // A count at the top of its range stays there rather than wrapping to "never visited".
  if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
  state.node = std::move(target);
  // on_first_enter runs before on_enter, so on_enter already sees what the first-visit effects
  // set.
  if (first_visit) apply_effects(state.variables, node->on_first_enter);
  apply_effects(state.variables, node->on_enter);
  return {};
}

// Variables begin as the document's declared initial values. Entering the start node counts it
// once and runs its entry effects, and any failure there discards the new state.
common::Result<StoryState> new_story_state(const Story& story) {
  StoryState state;
  state.story_id = story.document.id;
  state.story_revision = story.document.revision;
  state.variables = story.document.variables;
  TRY(enter_node(story, state, story.document.start));
  return state;
}

// An empty condition list holds, so a choice with no visible_if is always shown.
bool conditions_hold(const Variables& variables, const std::vector<ConditionSpec>& conditions) {
  return std::all_of(conditions.begin(), conditions.end(), [&](const ConditionSpec& c) {
    return holds(c, value_of(variables, c.var));
  });
}

// Effects apply in order to the same map. For example, Set 5 followed by Subtract 7 leaves -2. Min
// acts as a cap and Max as a floor: Min 3 on 10 gives 3.
void apply_effects(Variables& variables, const std::vector<EffectSpec>& effects) {
  for (const EffectSpec& e : effects) {
    std::int64_t& slot = variables[e.var];  // created as 0 when absent
    switch (e.op) {
      case EffectOp::Set: slot = e.value; break;
      case EffectOp::Add: slot = saturating_add(slot, e.value); break;
      case EffectOp::Subtract: slot = saturating_subtract(slot, e.value); break;
      case EffectOp::Min: slot = std::min(slot, e.value); break;
      case EffectOp::Max: slot = std::max(slot, e.value); break;
    }
  }
}

// Explicit choices take precedence over next. A choice whose visible_if fails is dropped, while
// one whose enabled_if fails stays in the list as disabled. Only a node with no choices turns next
// into a single always-enabled continue entry, using the node's own label or else continue_label.
// A node with neither gets an empty list.
std::vector<VisibleChoice> visible_choices(std::string_view continue_label,
                                           const StoryState& state, const NodeSpec& node) {
  std::vector<VisibleChoice> out;
  if (!node.choices.empty()) {
    for (const ChoiceSpec& c : node.choices) {
      if (!conditions_hold(state.variables, c.visible_if)) continue;
      out.push_back(VisibleChoice{c.id, c.label, c.to, c.effects, c.disabled_reason,
                                  conditions_hold(state.variables, c.enabled_if)});
    }
  } else if (node.next) {
    out.push_back(VisibleChoice{std::string(kContinueChoiceId),
                                node.next_label ? *node.next_label : std::string(continue_label),
                                *node.next, {}, std::nullopt, true});
  }
  return out;
}

// The checks run in order: story id, then that the saved node exists, then the lock redirect. Only
// after that are the variables and the revision touched; visited and history are kept as saved.
common::Result<StoryState> reconcile_saved_state(const Story& story, StoryState state) {
  const StoryDocument& doc = story.document;
  if (state.story_id != doc.id) {
    return failf("el guardado pertenece a {}, no a {}", state.story_id, doc.id);
  }
  // Checked here so that the error names the saved node as context, before apply_release_lock
  // would report the same missing node without it.
  if (auto found = find_node(story, state.node); !found) {
    return std::unexpected(
        std::move(found).error().context(fmt::format("el guardado apunta a {}", state.node)));
  }
  state.node = TRY(apply_release_lock(story, state.node));
  // try_emplace adds variables the story declares but the save lacks, at their initial values.
  // Values already saved are kept, and saved names the story no longer declares stay.
  for (const auto& [name, value] : doc.variables) state.variables.try_emplace(name, value);
  state.story_revision = doc.revision;
  return state;
}

// pos moves forward before the node is inspected, so after an asset is returned the next call
// resumes just past that node. Ids the story does not know, locked nodes and nodes with no asset
// or an empty asset are skipped.
std::optional<std::string_view> next_visited_asset(const Story& story, VisitedIterator& pos,
                                                   VisitedIterator end) {
  while (pos != end) {
    const auto found = find_node(story, pos->first);
    ++pos;
    if (!found) continue;
    const NodeSpec& node = **found;
    if (is_locked(story, node)) continue;
    if (node.visual.asset && !node.visual.asset->empty()) return *node.visual.asset;
  }
  return std::nullopt;
}

// Because the set holds each asset once, an asset shared by several visited nodes appears a single
// time.
common::OrderedSet visited_assets(const Story& story, const StoryState& state) {
  common::OrderedSet out;
  auto pos = state.visited.cbegin();
  while (auto asset = next_visited_asset(story, pos, state.visited.cend())) out.emplace(*asset);
  return out;
}

}  // namespace ossivane::story
