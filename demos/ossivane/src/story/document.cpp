/*
 * Names enumeration values by their JSON spelling and reads a whole story document through the
 * record mappings in document_json.hpp.
 */
#include "story/document.hpp"

#include "story/document_json.hpp"

namespace ossivane::story {

namespace json = common::json;

std::string_view condition_op_name(ConditionOp op) {
  // Indexes by the enumerator's underlying value, so the names table must follow declaration
  // order.
  return json::EnumInfo<ConditionOp>::names[static_cast<std::size_t>(op)];
}
std::string_view effect_op_name(EffectOp op) {
  return json::EnumInfo<EffectOp>::names[static_cast<std::size_t>(op)];
}
std::string_view visual_status_name(VisualStatus status) {
  return json::EnumInfo<VisualStatus>::names[static_cast<std::size_t>(status)];
}

std::expected<StoryDocument, json::ReadError> read_story_document(std::string_view bytes) {
  return json::read_document<StoryDocument>(bytes);
}

}  // namespace ossivane::story
