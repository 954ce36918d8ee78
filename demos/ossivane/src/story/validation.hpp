// The checks that make a story document a valid story, in their fixed order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/error.hpp"
#include "story/document.hpp"

namespace ossivane::story {

using IdSet = std::unordered_set<std::string>;

// Not empty; only ASCII letters, digits, "_" and "-".
[[nodiscard]] common::Status check_identifier(std::string_view label, std::string_view id);
// Not blank once trimmed, and free of the markers of text that passed a wrong encoding.
[[nodiscard]] common::Status check_text(std::string_view label, std::string_view text);
[[nodiscard]] common::Status check_declared_variables(std::string_view label,
                                        const std::vector<ConditionSpec>& list,
                                        const common::OrderedMap<std::int64_t>& variables);
[[nodiscard]] common::Status check_declared_variables(std::string_view label, const std::vector<EffectSpec>& list,
                                        const common::OrderedMap<std::int64_t>& variables);
bool any_tag_locked(const std::vector<std::string>& tags,
                    const std::vector<std::string>& locked_tags);
const NodeSpec* find_node_spec(const std::vector<NodeSpec>& nodes, std::string_view id);
// Node ids reached from the start through next and choice targets.
IdSet reachable_nodes(const StoryDocument& document, const IdSet& node_ids);

// Every check in order; the first failure is the error. On success, the warnings.
[[nodiscard]] common::Result<std::vector<std::string>> validate_story_document(const StoryDocument& document);

}  // namespace ossivane::story
