// The keys every translation catalogue must hold for the open part of the story.
#pragma once

#include <string>
#include <vector>

#include "story/story.hpp"

namespace ossivane::story {

struct LocalizationKeys {
  std::vector<std::string> node_keys;    // node ids, story order
  std::vector<std::string> choice_keys;  // "node.choice", story order then choice order
  friend bool operator==(const LocalizationKeys&, const LocalizationKeys&) = default;
};

// Nodes that carry a locked tag are left out; the continue choice has no key.
LocalizationKeys collect_localization_keys(const Story& story);

}  // namespace ossivane::story
