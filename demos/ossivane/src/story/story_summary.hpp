// The story summary that the validation mode prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "story/story.hpp"

namespace ossivane::story {

struct StorySummary {
  std::string id;
  std::string title;
  std::uint32_t revision = 0;
  std::uint64_t rooms = 0;
  std::uint64_t characters = 0;
  std::uint64_t nodes = 0;
  std::uint64_t image_briefs = 0;  // one brief per node
  std::vector<std::string> warnings;
  friend bool operator==(const StorySummary&, const StorySummary&) = default;
};

StorySummary build_story_summary(const Story& story);

// Pretty JSON with two-space indentation, keys in field order, no trailing line break.
std::string story_summary_json(const StorySummary& summary);

}  // namespace ossivane::story
