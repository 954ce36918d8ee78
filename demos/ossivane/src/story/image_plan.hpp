// The image plan: one picture brief per node, for whoever draws the pictures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "story/story.hpp"

namespace ossivane::story {

struct ImageBrief {
  std::string node;
  std::string room;
  std::string speaker;               // the character's name, else the speaker id
  std::optional<std::string> asset;  // absent when the node names none
  std::string status;                // "ready", "reference", "optional" or "needed"
  std::string shot;
  std::vector<std::string> characters;  // character ids as written in the story
  std::string description;
  friend bool operator==(const ImageBrief&, const ImageBrief&) = default;
};

// Every node in story order, locked ones included.
std::vector<ImageBrief> build_image_plan(const Story& story);

// Pretty JSON with two-space indentation, no trailing line break. Never fails; the error
// branch is kept so callers treat it like the other writers.
[[nodiscard]] common::Result<std::string> write_image_plan_json(const std::vector<ImageBrief>& briefs);

}  // namespace ossivane::story
