/*
 * Turns every node of the story into a picture brief, in story order, with no lock or status
 * filter. The list is written as pretty JSON through the record description below.
 */
#include "story/image_plan.hpp"

#include "common/json_record.hpp"
#include "story/runtime.hpp"

namespace ossivane::common::json {

template <>
struct RecordInfo<story::ImageBrief> {
  using T = story::ImageBrief;
  static constexpr std::string_view name = "ImageBrief";
  // Asset is the only defaulted field, so a brief without one still reads back; every other field
  // must be present.
  static constexpr auto fields = std::make_tuple(
      required("node", &T::node), required("room", &T::room), required("speaker", &T::speaker),
      defaulted("asset", &T::asset), required("status", &T::status), required("shot", &T::shot),
      required("characters", &T::characters), required("description", &T::description));
};

}  // namespace ossivane::common::json

namespace ossivane::story {

std::vector<ImageBrief> build_image_plan(const Story& story) {
  std::vector<ImageBrief> briefs;
  // There is exactly one brief per node, so the vector does not reallocate while it fills.
  briefs.reserve(story.document.nodes.size());
  for (const NodeSpec& n : story.document.nodes) {
    // An unknown speaker id is kept as written instead of failing the plan.
    const CharacterSpec* speaker = find_character(story, n.speaker);
    briefs.push_back(ImageBrief{
        .node = n.id,
        .room = n.room,
        .speaker = speaker ? speaker->name : n.speaker,
        .asset = n.visual.asset,
        .status = std::string(visual_status_name(n.visual.status)),
        .shot = n.visual.shot,
        .characters = n.visual.characters,
        .description = n.visual.description,
    });
  }
  return briefs;
}

common::Result<std::string> write_image_plan_json(const std::vector<ImageBrief>& briefs) {
  return common::json::write_pretty(briefs);
}

}  // namespace ossivane::story
