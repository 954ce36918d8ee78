// What the play screen draws for the current node. Built from the story by the playthrough,
// then rewritten in place by the localizer (room name, speaker name, text, choice labels).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ossivane::story {

// One row of the choice list.
struct SceneChoice {
  std::string id;  // "continue" for the continue choice
  std::string label;
  std::optional<std::string> disabled_reason;  // also on an enabled choice
  bool enabled = true;
  friend bool operator==(const SceneChoice&, const SceneChoice&) = default;
};

struct SceneView {
  std::string node_id;
  std::string room_id;
  std::string room_name;
  std::string background;  // an image key, or a key naming a procedural room
  std::string speaker_id;
  std::string speaker_name;  // the character's name, else the speaker id
  std::string text;
  std::vector<SceneChoice> choices;  // empty at an ending
  std::optional<std::string> visual_asset;  // absent when the node shows none
  bool ending = false;  // an ending node or the release's last playable node
  bool show_hud = true;
  friend bool operator==(const SceneView&, const SceneView&) = default;
};

}  // namespace ossivane::story
