// Style sheets: the parsed form of a zcss text and its parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "tamsel/style/expected.hpp"
#include "tamsel/style/script.hpp"
#include "tamsel/style/selector.hpp"
#include "tamsel/style/value.hpp"

namespace tamsel::style {

// Property name to value; a repeated name keeps its first position and takes the last value.
using DeclarationMap = tsl::ordered_map<std::string, Value>;

struct Rule {
  std::vector<std::string> selectors;  // trimmed, non-empty, in written order
  DeclarationMap declarations;
  // One plan per selector, made by the parser. A rule built by other means may leave it
  // empty; the cascade then works the selectors out itself.
  std::vector<SelectorPlan> plans;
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

Expected<StyleSheet, StyleError> parse_stylesheet(std::string_view text);
Expected<DeclarationMap, StyleError> parse_declarations(std::string_view body,
                                                        std::uint64_t first_line);
void merge_script(StyleScript& target, StyleScript parsed);

}  // namespace tamsel::style
