// How the story document's records map onto JSON. Included by the files that read or write
// them (the continue save embeds none of these, the tools' reports name the enumerations).
#pragma once

#include "common/json_record.hpp"
#include "story/document.hpp"

namespace ossivane::common::json {

// The names arrays are indexed by enumerator value, so each must list its enumerators in
// declaration order and with the same count; story::condition_op_name and its siblings read them
// this way.
template <>
struct EnumInfo<story::ConditionOp> {
  static constexpr std::array<std::string_view, 6> names{"eq", "ne", "gt", "gte", "lt", "lte"};
};
template <>
struct EnumInfo<story::EffectOp> {
  static constexpr std::array<std::string_view, 5> names{"set", "add", "subtract", "min", "max"};
};
template <>
struct EnumInfo<story::VisualStatus> {
  static constexpr std::array<std::string_view, 4> names{"ready", "reference", "optional",
                                                         "needed"};
};

// Each entry pairs a JSON key with its member: required keys must appear in the text, while
// defaulted ones may be left out and the member keeps its struct default.
template <>
struct RecordInfo<story::ConditionSpec> {
  using T = story::ConditionSpec;
  static constexpr std::string_view name = "ConditionSpec";
  static constexpr auto fields =
      std::make_tuple(required("var", &T::var), required("op", &T::op), required("value", &T::value));
};

template <>
struct RecordInfo<story::EffectSpec> {
  using T = story::EffectSpec;
  static constexpr std::string_view name = "EffectSpec";
  // Every key is required, so an effect missing its value or operation does not read.
  static constexpr auto fields =
      std::make_tuple(required("op", &T::op), required("var", &T::var), required("value", &T::value));
};

template <>
struct RecordInfo<story::ChoiceSpec> {
  using T = story::ChoiceSpec;
  static constexpr std::string_view name = "ChoiceSpec";
  // Only id, label and to are needed; an omitted disabled_reason stays none and omitted lists stay
  // empty.
  static constexpr auto fields = std::make_tuple(
      required("id", &T::id), required("label", &T::label), required("to", &T::to),
      defaulted("visible_if", &T::visible_if), defaulted("enabled_if", &T::enabled_if),
      defaulted("disabled_reason", &T::disabled_reason), defaulted("effects", &T::effects));
};

template <>
struct RecordInfo<story::VisualSpec> {
  using T = story::VisualSpec;
  static constexpr std::string_view name = "VisualSpec";
  // asset may be missing, so a visual can be described without a picture; an absent status stays
  // Needed.
  static constexpr auto fields = std::make_tuple(
      defaulted("asset", &T::asset), required("description", &T::description),
      required("shot", &T::shot), defaulted("characters", &T::characters),
      defaulted("status", &T::status));
};

template <>
struct RecordInfo<story::NodeSpec> {
  using T = story::NodeSpec;
  static constexpr std::string_view name = "NodeSpec";
  // Five keys are required; the rest fall back to the struct's defaults, so a node without
  // show_hud keeps the HUD and one without ending is not an ending.
  static constexpr auto fields = std::make_tuple(
      required("id", &T::id), required("room", &T::room), required("speaker", &T::speaker),
      required("text", &T::text), required("visual", &T::visual), defaulted("next", &T::next),
      defaulted("next_label", &T::next_label), defaulted("choices", &T::choices),
      defaulted("on_enter", &T::on_enter), defaulted("on_first_enter", &T::on_first_enter),
      defaulted("ending", &T::ending), defaulted("show_hud", &T::show_hud),
      defaulted("tags", &T::tags));
};

// Characters and rooms have no optional keys: each of their four strings must appear.
template <>
struct RecordInfo<story::CharacterSpec> {
  using T = story::CharacterSpec;
  static constexpr std::string_view name = "CharacterSpec";
  static constexpr auto fields =
      std::make_tuple(required("id", &T::id), required("name", &T::name),
                      required("role", &T::role), required("visual_description", &T::visual_description));
};

template <>
struct RecordInfo<story::RoomSpec> {
  using T = story::RoomSpec;
  static constexpr std::string_view name = "RoomSpec";
  static constexpr auto fields =
      std::make_tuple(required("id", &T::id), required("name", &T::name),
                      required("background", &T::background), required("description", &T::description));
};

template <>
struct RecordInfo<story::ReleaseSpec> {
  using T = story::ReleaseSpec;
  static constexpr std::string_view name = "ReleaseSpec";
  // Both keys may be absent, and the record itself is defaulted in the document, so a story can
  // omit release entirely.
  static constexpr auto fields = std::make_tuple(defaulted("playable_until", &T::playable_until),
                                                 defaulted("locked_tags", &T::locked_tags));
};

template <>
struct RecordInfo<story::StoryDocument> {
  using T = story::StoryDocument;
  static constexpr std::string_view name = "StoryDocument";
  // format, schema and revision must be present, but this mapping takes any value for them; rooms,
  // characters and nodes must appear as keys, while $schema, continue_label, release and variables
  // may be left out.
  static constexpr auto fields = std::make_tuple(
      defaulted("$schema", &T::schema_ref), required("format", &T::format),
      required("schema", &T::schema), required("revision", &T::revision), required("id", &T::id),
      required("title", &T::title), required("start", &T::start),
      defaulted("continue_label", &T::continue_label), defaulted("release", &T::release),
      defaulted("variables", &T::variables), required("rooms", &T::rooms),
      required("characters", &T::characters), required("nodes", &T::nodes));
};

}  // namespace ossivane::common::json
