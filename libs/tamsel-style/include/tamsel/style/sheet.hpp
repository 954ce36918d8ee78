// Style sheets: the parsed form of a zcss text and its parser.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "tamsel/style/script.hpp"
#include "tamsel/style/selector.hpp"
#include "tamsel/style/value.hpp"

namespace tamsel::style {

// Property name to value; a repeated name keeps its first position and takes the last value.
using DeclarationMap = tsl::ordered_map<std::string, Value>;

namespace detail {
struct RuleAccess;  // the cascade's view of the plans
}  // namespace detail

// One rule. Its selectors are worked out once, when the rule is made, and can only be read
// afterwards, so the cascade never matches by a plan that no longer fits its selector.
class Rule {
 public:
  Rule(std::vector<std::string> selectors, DeclarationMap declarations);

  // As written, in written order (the parser gives them trimmed and non-empty).
  const std::vector<std::string>& selectors() const { return selectors_; }

  DeclarationMap declarations;  // nothing is worked out from these in advance

 private:
  friend struct detail::RuleAccess;

  std::vector<std::string> selectors_;
  std::vector<SelectorPlan> plans_;  // one per selector
};

struct KeyframeStop {
  float offset = 0.0f;  // 0..1
  DeclarationMap declarations;
};

struct Keyframes {
  std::string name;
  std::vector<KeyframeStop> stops;  // by offset, equal offsets in document order
};

struct SvgDef {
  std::string name;
  std::string path;
  std::string fill = "#ebc878";
  std::string stroke = "none";
  float stroke_width = 0.0f;
  std::uint32_t width = 64;
  std::uint32_t height = 64;
};

struct StyleSheet {
  std::vector<Rule> rules;
  tsl::ordered_map<std::string, Keyframes> keyframes;
  StyleScript script;
  std::vector<std::string> imports;
  tsl::ordered_map<std::string, SvgDef> svgs;
};

struct StyleError {
  enum class Kind { AtLine, Script };
  Kind kind = Kind::AtLine;
  std::uint64_t line = 0;  // AtLine
  std::string msg;         // AtLine
  ScriptError script;      // Script

  // "style parse error at line {line}: {msg}" or "style script error: {script error}".
  std::string message() const;
  // The script error for Script, nothing for AtLine.
  const ScriptError* cause() const { return kind == Kind::Script ? &script : nullptr; }
  // AtLine { line: 3, msg: "..." } or Script(Parse { ... }).
  std::string debug() const;
};

[[nodiscard]] std::expected<StyleSheet, StyleError> parse_stylesheet(std::string_view text);
[[nodiscard]] std::expected<DeclarationMap, StyleError> parse_declarations(
    std::string_view body, std::uint64_t first_line);
void merge_script(StyleScript& target, StyleScript parsed);

}  // namespace tamsel::style
