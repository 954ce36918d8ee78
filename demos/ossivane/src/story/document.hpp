// The records of the story document and their reading from JSON text.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_reader.hpp"
#include "common/text.hpp"

namespace ossivane::story {

// Comparisons a condition makes between a variable and its value; their order is the index into
// the JSON names table.
enum class ConditionOp : std::uint8_t { Eq, Ne, Gt, Gte, Lt, Lte };
// Ways an effect changes a variable, in the same index order as their JSON names.
enum class EffectOp : std::uint8_t { Set, Add, Subtract, Min, Max };
// The status a visual records; Needed is the value kept when the JSON gives none.
enum class VisualStatus : std::uint8_t { Ready, Reference, Optional, Needed };

// One test of a named variable against a fixed integer; conditions compare 64-bit integers only.
struct ConditionSpec {
  std::string var;
  ConditionOp op = ConditionOp::Eq;
  std::int64_t value = 0;
  friend bool operator==(const ConditionSpec&, const ConditionSpec&) = default;
};

// One change to a named variable, with a 64-bit integer operand.
struct EffectSpec {
  EffectOp op = EffectOp::Set;
  std::string var;
  std::int64_t value = 0;
  friend bool operator==(const EffectSpec&, const EffectSpec&) = default;
};

// A choice offered at a node; the two condition lists are kept apart, and disabled_reason is
// optional text that is none by default.
struct ChoiceSpec {
  std::string id;
  std::string label;
  std::string to;
  std::vector<ConditionSpec> visible_if;
  std::vector<ConditionSpec> enabled_if;
  std::optional<std::string> disabled_reason;
  std::vector<EffectSpec> effects;
  friend bool operator==(const ChoiceSpec&, const ChoiceSpec&) = default;
};

struct VisualSpec {
  std::optional<std::string> asset;
  std::string description;
  std::string shot;
  std::vector<std::string> characters;
  VisualStatus status = VisualStatus::Needed;
  friend bool operator==(const VisualSpec&, const VisualSpec&) = default;
};

// A story node; on_enter and on_first_enter are separate effect lists, next and next_label are
// optional, and show_hud starts true while ending starts false.
struct NodeSpec {
  std::string id;
  std::string room;
  std::string speaker;
  std::string text;
  VisualSpec visual;
  std::optional<std::string> next;
  std::optional<std::string> next_label;
  std::vector<ChoiceSpec> choices;
  std::vector<EffectSpec> on_enter;
  std::vector<EffectSpec> on_first_enter;
  bool ending = false;
  bool show_hud = true;
  std::vector<std::string> tags;
  friend bool operator==(const NodeSpec&, const NodeSpec&) = default;
};

struct CharacterSpec {
  std::string id;
  std::string name;
  std::string role;
  std::string visual_description;
  friend bool operator==(const CharacterSpec&, const CharacterSpec&) = default;
};

struct RoomSpec {
  std::string id;
  std::string name;
  std::string background;
  std::string description;
  friend bool operator==(const RoomSpec&, const RoomSpec&) = default;
};

// Release limits; playable_until is optional and locked_tags may be empty.
struct ReleaseSpec {
  std::optional<std::string> playable_until;
  std::vector<std::string> locked_tags;
  friend bool operator==(const ReleaseSpec&, const ReleaseSpec&) = default;
};

// The whole story; continue_label starts as "Continuar", the value kept when the document sets
// none.
struct StoryDocument {
  std::optional<std::string> schema_ref;  // "$schema"
  std::string format;
  std::uint32_t schema = 0;
  std::uint32_t revision = 0;
  std::string id;
  std::string title;
  std::string start;
  std::string continue_label = "Continuar";
  ReleaseSpec release;
  common::OrderedMap<std::int64_t> variables;
  std::vector<RoomSpec> rooms;
  std::vector<CharacterSpec> characters;
  std::vector<NodeSpec> nodes;
  friend bool operator==(const StoryDocument&, const StoryDocument&) = default;
};

// The JSON name of each enumeration value.
std::string_view condition_op_name(ConditionOp op);
std::string_view effect_op_name(EffectOp op);
std::string_view visual_status_name(VisualStatus status);

// Reads a whole story document; the error's text() is "{report} at line {} column {}".
[[nodiscard]] std::expected<StoryDocument, common::json::ReadError> read_story_document(std::string_view bytes);

}  // namespace ossivane::story
