// Which illustrations of the open part of the story the player has unlocked, out of how many.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.hpp"
#include "story/story.hpp"

namespace ossivane::story {

struct GalleryEntry {
  std::string node;  // the first ready node, in story order, that shows the picture
  std::string asset;
  std::string room;
  std::string room_name;
  std::string speaker;
  std::string speaker_name;  // the character's name, else the speaker id
  std::string text;
  friend bool operator==(const GalleryEntry&, const GalleryEntry&) = default;
};

struct GalleryList {
  std::vector<GalleryEntry> entries;  // the unlocked ones, story order
  std::uint64_t total = 0;            // distinct ready pictures, unlocked or not
  friend bool operator==(const GalleryList&, const GalleryList&) = default;
};

// Keys of `unlocked` that no counted node shows are ignored.
GalleryList build_gallery_entries(const Story& story, const common::OrderedSet& unlocked);

}  // namespace ossivane::story
