/*
 * Counts a story's rooms, characters and nodes into a StorySummary and writes it as pretty JSON.
 * The writing goes through the record description declared here, whose field order sets the key
 * order.
 */
#include "story/story_summary.hpp"

#include "common/json_record.hpp"

namespace ossivane::common::json {

// Every field is marked required.
template <>
struct RecordInfo<story::StorySummary> {
  using T = story::StorySummary;
  static constexpr std::string_view name = "StorySummary";
  static constexpr auto fields = std::make_tuple(
      required("id", &T::id), required("title", &T::title), required("revision", &T::revision),
      required("rooms", &T::rooms), required("characters", &T::characters),
      required("nodes", &T::nodes), required("image_briefs", &T::image_briefs),
      required("warnings", &T::warnings));
};

}  // namespace ossivane::common::json

namespace ossivane::story {

StorySummary build_story_summary(const Story& story) {
  const StoryDocument& d = story.document;
  // image_briefs repeats the node count because each node has one brief. The warnings are copied
  // from those kept at parse time.
  return StorySummary{
      .id = d.id,
      .title = d.title,
      .revision = d.revision,
      .rooms = d.rooms.size(),
      .characters = d.characters.size(),
      .nodes = d.nodes.size(),
      .image_briefs = d.nodes.size(),
      .warnings = story.warnings,
  };
}

std::string story_summary_json(const StorySummary& summary) {
  return common::json::write_pretty(summary);
}

}  // namespace ossivane::story
