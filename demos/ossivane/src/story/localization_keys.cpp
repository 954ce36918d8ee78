/*
 * Lists the node ids and the node.choice keys of every node without a locked tag, in story order.
 */
#include "story/localization_keys.hpp"

#include "story/validation.hpp"

namespace ossivane::story {

LocalizationKeys collect_localization_keys(const Story& story) {
  const StoryDocument& d = story.document;
  LocalizationKeys keys;
  for (const NodeSpec& n : d.nodes) {
    if (any_tag_locked(n.tags, d.release.locked_tags)) continue;
    keys.node_keys.push_back(n.id);
    // For example, choice run in node intro gives intro.run.
    for (const ChoiceSpec& c : n.choices) keys.choice_keys.push_back(n.id + "." + c.id);
  }
  return keys;
}

}  // namespace ossivane::story
