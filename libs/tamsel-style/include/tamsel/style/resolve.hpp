// The cascade: which declarations of a sheet apply to one element, with custom properties
// substituted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "tamsel/style/selector.hpp"
#include "tamsel/style/sheet.hpp"
#include "tamsel/style/value.hpp"

namespace tamsel::style {

// One enclosing element, tested exactly as the element itself.
struct AncestorQuery {
  std::optional<std::string> tag;
  std::optional<std::string> id;
  std::vector<std::string> classes;
  std::vector<std::string> states;
};

// The element the cascade is asked about; ancestors outermost first.
struct ElementQuery {
  std::optional<std::string> tag;
  std::optional<std::string> id;
  std::vector<std::string> classes;
  std::vector<std::string> states;
  std::vector<AncestorQuery> ancestors;
};

// Property name to substituted value, each name at the position of its first application.
using ComputedStyle = tsl::ordered_map<std::string, Value>;

struct SelectorMatch {
  const Rule* rule = nullptr;
  std::size_t rule_index = 0;
  Specificity specificity;
  std::string_view selector;  // the selector text, inside the sheet
};

// Custom property name to its declared value (borrowed from the sheet), for one element.
using CustomPropertyTable = tsl::ordered_map<std::string_view, const Value*>;

ComputedStyle resolve_style(const StyleSheet& sheet, const ElementQuery& query);

// Whether one compound passes against an element or ancestor.
bool compound_matches(const CompoundSelector& c, const std::optional<std::string>& tag,
                      const std::optional<std::string>& id,
                      const std::vector<std::string>& classes,
                      const std::vector<std::string>& states);

// Whether a selector matches the element; its specificity when it does.
std::optional<Specificity> match_selector(std::string_view selector, const ElementQuery& query);

// Substitutes one reference. `in_progress` is left as it was found; depth is 0 for a
// reference taken straight from a declaration.
Value resolve_var(std::string_view name, const Value* fallback, const CustomPropertyTable& table,
                  std::vector<std::string>& in_progress, std::uint8_t depth);

}  // namespace tamsel::style
