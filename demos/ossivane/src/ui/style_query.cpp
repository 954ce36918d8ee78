/*
 * Connects the UI to the style library: loading the menu sheet, building element queries, and
 * reading typed values out of resolved styles. Loading takes the embedded sheet bytes and parses
 * them; a parse failure prints a line naming the sheet's project path and yields an empty sheet.
 * Query helpers start from one class, add a tag, id, states and an ancestor class, then hand the
 * query to resolve_style. layout_box and the three style_ readers look up one property each and
 * give the caller's fallback when it is missing or of the wrong kind.
 */
#include "ui/style_query.hpp"

#include <cmath>
#include <limits>

#include "common/diagnostic.hpp"
#include "common/embedded.hpp"
#include "common/saturate.hpp"
#include "platform/project_dir.hpp"

namespace ossivane::ui {

namespace style = tamsel::style;

// A slash is added only when missing, so a project dir with or without a trailing slash gives the
// same label. The label feeds only the fallback message; the sheet itself comes from embedded
// data.
std::string menu_style_label() {
  std::string label = platform::project_dir().native();
  if (!label.empty() && label.back() != '/') label += '/';
  label += "data/styles/main_menu.zcss";
  return label;
}

StyleSheet parse_menu_style(std::string_view text) {
  auto parsed = style::parse_stylesheet(text);
  if (parsed) return std::move(*parsed);
  common::diagnose("menu style fallback ({}): {}\n", menu_style_label(), parsed.error().message());
  return StyleSheet{};
}

StyleSheet load_menu_style() {
  std::string_view text;
  // When the embedded set has no entry of that name, text stays empty and is still handed to the
  // parser.
  if (const auto bytes = embedded::find(embedded::style_sheets(), "main_menu.zcss")) {
    // The view points into the embedded bytes without copying; it is parsed before this function
    // returns.
    text = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  }
  return parse_menu_style(text);
}

ElementQuery element_query(std::string_view cls) {
  ElementQuery q;
  q.classes.emplace_back(cls);
  return q;
}

// with_state and with_ancestor take the query by value and return the changed copy, so calls chain
// as with_ancestor(tagged(...), cls).
ElementQuery with_state(ElementQuery query, std::string_view state) {
  query.states.emplace_back(state);
  return query;
}

ElementQuery with_ancestor(ElementQuery query, std::string_view cls) {
  style::AncestorQuery a;
  a.classes.emplace_back(cls);
  query.ancestors.push_back(std::move(a));
  return query;
}

namespace {

ElementQuery tagged(std::string_view tag, std::string_view cls) {
  ElementQuery q = element_query(cls);
  q.tag = std::string(tag);
  return q;
}

// Selected adds both "selected" and "focus", so rules on either state match; states keep the
// argument order.
void add_selection_states(ElementQuery& q, bool selected, bool hover, bool active) {
  if (selected) {
    q.states.emplace_back("selected");
    q.states.emplace_back("focus");
  }
  if (hover) q.states.emplace_back("hover");
  if (active) q.states.emplace_back("active");
}

}  // namespace

ComputedStyle element_style(const StyleSheet& sheet, std::string_view cls, std::string_view tag) {
  return style::resolve_style(sheet, tagged(tag, cls));
}

ComputedStyle choice_item_style(const StyleSheet& sheet, std::string_view list_class,
                                std::size_t index, bool enabled, bool selected, bool hover,
                                bool active) {
  // A button of class choice-item under an ancestor of list_class, e.g. index 3 gets id
  // "choice-3".
  ElementQuery q = with_ancestor(tagged("button", "choice-item"), list_class);
  q.id = "choice-" + std::to_string(index);
  add_selection_states(q, selected, hover, active);
  // Disabled is added after the selection states, so a selected disabled row carries selected,
  // focus and disabled together.
  if (!enabled) q.states.emplace_back("disabled");
  return style::resolve_style(sheet, q);
}

ComputedStyle selectable_button_style(const StyleSheet& sheet, std::string_view cls,
                                      std::string_view id, bool selected, bool hover,
                                      bool active) {
  ElementQuery q = tagged("button", cls);
  q.id = std::string(id);
  add_selection_states(q, selected, hover, active);
  return style::resolve_style(sheet, q);
}

ComputedStyle action_button_style(const StyleSheet& sheet, std::string_view cls,
                                  std::string_view id, bool hover, bool active) {
  ElementQuery q = tagged("button", cls);
  q.id = std::string(id);
  // Action buttons never carry selected or focus.
  add_selection_states(q, false, hover, active);
  return style::resolve_style(sheet, q);
}

ComputedStyle footer_key_style(const StyleSheet& sheet, std::string_view id) {
  // Every footer key resolves as a panel of class shortcut-key inside title-footer; only the id
  // tells them apart.
  ElementQuery q = with_ancestor(tagged("panel", "shortcut-key"), "title-footer");
  q.id = std::string(id);
  return style::resolve_style(sheet, q);
}

LayoutBox layout_box(const StyleSheet& sheet, std::string_view cls, const LayoutBox& defaults) {
  // Box properties are read from the "menu" element of the class, and each field falls back on its
  // own.
  const ComputedStyle s = style::resolve_style(sheet, tagged("menu", cls));
  return {style_integer(s, "x", defaults.x), style_integer(s, "y", defaults.y),
          style_integer(s, "width", defaults.width), style_integer(s, "height", defaults.height),
          style_integer(s, "gap", defaults.gap)};
}

float style_number(const ComputedStyle& s, std::string_view name, float fallback) {
  const auto it = s.find(std::string(name));
  if (it == s.end()) return fallback;
  // A property that is present but not a number still gives the fallback, via value_or.
  return it->second.as_number().value_or(fallback);
}

std::int32_t style_integer(const ComputedStyle& s, std::string_view name,
                           std::int32_t fallback) {
  const auto it = s.find(std::string(name));
  if (it == s.end()) return fallback;
  const auto n = it->second.as_number();
  // As with style_number, a non-numeric value gives the fallback just as a missing property does.
  return n ? common::round_i32(*n) : fallback;
}

style::Color style_color(const ComputedStyle& s, std::string_view name, style::Color fallback) {
  const auto it = s.find(std::string(name));
  if (it == s.end()) return fallback;
  return style::value_color(it->second).value_or(fallback);
}

}  // namespace ossivane::ui
