/*
 * Creates a playthrough on the loaded story, restarts it and moves it on by choices, persisting
 * after each successful step. choose copies the state first: on failure the copy restores it, and
 * on success it goes onto a rollback list capped at kRollbackLimit. persist_playthrough writes the
 * continue save, then the gallery, and keeps the first error as one line. build_scene_view turns
 * the current node into what is shown, and read_stats pulls five named variables.
 */
#include "story/playthrough.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/process.hpp"
#include "story/gallery_file.hpp"
#include "story/save_file.hpp"

namespace ossivane::story {
namespace {

using common::failf;

// Tool and capture runs must never touch the player's files.
bool autosave_allowed() {
  // Any of these exact arguments, or any argument starting with --capture, turns autosave off for
  // the whole run.
  static constexpr std::array<std::string_view, 4> tool_modes{"--headless", "--image-plan",
                                                              "--storyboard-md", "--validate-story"};
  for (const std::string& arg : common::process::arguments()) {
    if (arg.starts_with("--capture")) return false;
    if (std::find(tool_modes.begin(), tool_modes.end(), arg) != tool_modes.end()) return false;
  }
  return true;
}

bool is_ending(const Story& story, const NodeSpec& node) {
  // A node is final when it is marked as an ending or when it is the release's last playable node,
  // so a shortened release stops there.
  const auto& until = story.document.release.playable_until;
  return node.ending || (until && *until == node.id);
}

}  // namespace

common::Result<Playthrough> new_playthrough() {
  Playthrough p;
  p.story = TRY(load_story());
  p.state = TRY(new_story_state(p.story));
  p.autosave = autosave_allowed();
  return p;
}

common::Status restart_playthrough(Playthrough& p) {
  p.state = TRY(new_story_state(p.story));
  p.rollback.clear();
  // Persist errors go to save_error rather than to the status, so a restart succeeds even when
  // saving fails.
  persist_playthrough(p);
  return {};
}

common::Status choose(Playthrough& p, std::size_t index) {
  // This is taken before any change; it restores the state on failure and becomes the rollback
  // entry on success.
  StoryState snapshot = p.state;
  const NodeSpec* node = TRY(find_node(p.story, p.state.node));
  // A final node has no choices to take, so any index is refused.
  if (is_ending(p.story, *node)) return failf("el nodo {} ya es un final", node->id);
  auto choices = visible_choices(p.story.document.continue_label, p.state, *node);
  if (index >= choices.size()) {
    return failf("decisión {} fuera de rango en {}", index, node->id);
  }
  VisibleChoice& choice = choices[index];
  if (!choice.enabled) {
    return failf("decisión {} deshabilitada: {}", choice.id,
                 choice.disabled_reason.value_or("condición no cumplida"));
  }
  apply_effects(p.state.variables, choice.effects);
  p.state.history.push_back(HistoryEntry{node->id, choice.id});
  if (auto entered = enter_node(p.story, p.state, choice.target); !entered) {
    // Undo the effects and the history entry, so that a retry cannot apply them twice.
    p.state = std::move(snapshot);
    return entered;
  }
  p.rollback.push_back(std::move(snapshot));
  // Only the newest kRollbackLimit entries are kept: with 129 entries the oldest is erased,
  // leaving the last 128.
  if (p.rollback.size() > kRollbackLimit) {
    p.rollback.erase(p.rollback.begin(), p.rollback.end() - kRollbackLimit);
  }
  persist_playthrough(p);
  return {};
}

void persist_playthrough(Playthrough& p) {
  if (!p.autosave) {
    // With autosave off nothing is written, and no earlier error is left showing.
    p.save_error.reset();
    return;
  }
  auto saved = write_save_file(p);
  auto gallery = write_gallery_file(p);  // attempted also after a failed save
  // When both writes fail, the save's error is the one kept.
  if (!saved) {
    p.save_error = fmt::format("{:#}", saved.error());
  } else if (!gallery) {
    p.save_error = fmt::format("{:#}", gallery.error());
  } else {
    p.save_error.reset();
  }
}

common::Result<SceneView> build_scene_view(const Playthrough& p) {
  const NodeSpec* node = TRY(find_node(p.story, p.state.node));
  const RoomSpec* room = TRY(find_room(p.story, node->room));
  SceneView view;
  view.node_id = node->id;
  view.room_id = node->room;
  view.room_name = room->name;
  view.background = room->background;
  view.speaker_id = node->speaker;
  const CharacterSpec* speaker = find_character(p.story, node->speaker);
  view.speaker_name = speaker ? speaker->name : node->speaker;
  view.text = node->text;
  view.ending = is_ending(p.story, *node);
  // Endings show no choices, even when the node lists some.
  if (!view.ending) {
    for (auto& c : visible_choices(p.story.document.continue_label, p.state, *node)) {
      view.choices.push_back(
          SceneChoice{std::move(c.id), std::move(c.label), std::move(c.disabled_reason), c.enabled});
    }
  }
  // An empty asset name counts as no picture.
  if (node->visual.asset && !node->visual.asset->empty()) view.visual_asset = node->visual.asset;
  view.show_hud = node->show_hud;
  return view;
}

common::Result<StoryStats> read_stats(const common::OrderedMap<std::int64_t>& variables) {
  // A variable the state does not hold reads as zero.
  const auto get = [&](std::string_view name) {
    const auto it = variables.find(name);
    return it == variables.end() ? std::int64_t{0} : it->second;
  };
  return StoryStats{get("fear"), get("devotion"), get("dignity"), get("hunger"), get("decree")};
}

}  // namespace ossivane::story
