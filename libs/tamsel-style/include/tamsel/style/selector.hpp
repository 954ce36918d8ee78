// Selectors: compounds joined by the descendant combinator, and their specificity.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::style {

struct CompoundSelector {
  std::vector<std::string> ids;
  std::vector<std::string> classes;
  std::vector<std::string> states;
  std::optional<std::string> tag;  // absent for "*" and for a compound starting with # . :
  bool operator==(const CompoundSelector&) const = default;
};

struct Specificity {
  std::uint16_t ids = 0;
  std::uint16_t classes_and_states = 0;
  std::uint16_t tags = 0;
  auto operator<=>(const Specificity&) const = default;
};

// The compounds of a selector, outermost first; nothing when the text is invalid or holds no
// compound.
std::optional<std::vector<CompoundSelector>> parse_selector(std::string_view text);

Specificity specificity_of(const std::vector<CompoundSelector>& compounds);

// A selector as the cascade uses it, worked out once when the sheet is parsed.
struct SelectorPlan {
  enum class Kind { Root, Compounds, Invalid };
  Kind kind = Kind::Invalid;
  std::vector<CompoundSelector> compounds;
  Specificity specificity;
};

SelectorPlan plan_selector(std::string_view text);

}  // namespace tamsel::style
