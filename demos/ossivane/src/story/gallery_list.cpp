/*
 * Walks the story's nodes in order and skips any node that carries a locked tag, whose picture is
 * not ready, or that names no asset. It counts each distinct asset once. Assets found in
 * `unlocked` also get an entry, with the room and speaker names of the first counted node that
 * shows them.
 */
#include "story/gallery_list.hpp"

#include "story/runtime.hpp"
#include "story/validation.hpp"

namespace ossivane::story {

GalleryList build_gallery_entries(const Story& story, const common::OrderedSet& unlocked) {
  const StoryDocument& d = story.document;
  GalleryList list;
  common::OrderedSet seen;
  for (const NodeSpec& n : d.nodes) {
    if (any_tag_locked(n.tags, d.release.locked_tags)) continue;
    if (n.visual.status != VisualStatus::Ready) continue;
    if (!n.visual.asset || n.visual.asset->empty()) continue;
    const std::string& asset = *n.visual.asset;
    // The asset is inserted only after the lock, status and asset checks, so a locked or unready
    // node never claims a picture ahead of a later ready one.
    if (!seen.insert(asset).second) continue;
    ++list.total;
    // Total was already raised, so it includes pictures the player has not unlocked.
    if (!unlocked.contains(asset)) continue;
    // Validation guarantees the room; an empty name is the safe answer should it ever not.
    auto room = find_room(story, n.room);
    const CharacterSpec* speaker = find_character(story, n.speaker);
    list.entries.push_back(GalleryEntry{
        .node = n.id,
        .asset = asset,
        .room = n.room,
        .room_name = room ? (*room)->name : std::string(),
        .speaker = n.speaker,
        .speaker_name = speaker ? speaker->name : n.speaker,
        .text = n.text,
    });
  }
  return list;
}

}  // namespace ossivane::story
