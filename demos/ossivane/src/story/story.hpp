// A validated story in memory and where it comes from.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/error.hpp"
#include "story/document.hpp"

namespace ossivane::story {

// Built only by parse_story and never changed afterwards.
struct Story {
  StoryDocument document;
  std::unordered_map<std::string, std::size_t> room_index;
  std::unordered_map<std::string, std::size_t> character_index;
  std::unordered_map<std::string, std::size_t> node_index;
  std::vector<std::string> warnings;
};

inline constexpr std::string_view kEmbeddedStoryLabel = "historia incrustada";

// The bytes of the built-in story document.
std::string_view embedded_story_document();

// Reads and validates; the outer message names the source label.
[[nodiscard]] common::Result<Story> parse_story(std::string_view bytes, std::string_view label);
[[nodiscard]] common::Result<Story> load_story_file(const std::filesystem::path& path);
// The file after the first "--story" argument, else OSSIVANE_STORY, else the built-in story.
[[nodiscard]] common::Result<Story> load_story();

}  // namespace ossivane::story
