// The presentation's side of the style language: the embedded menu sheet, the queries the
// painters and the click router build, layout boxes, and the rules for reading numbers,
// integers and colours out of a computed style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/rect.hpp"
#include "tamsel/style/resolve.hpp"
#include "tamsel/style/sheet.hpp"
#include "tamsel/style/value.hpp"

namespace ossivane::ui {

using tamsel::style::ComputedStyle;
using tamsel::style::ElementQuery;
using tamsel::style::StyleSheet;

// A box of the UI layout in frame pixels.
struct LayoutBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t gap = 0;  // space between stacked rows
  bool operator==(const LayoutBox&) const = default;

  [[nodiscard]] constexpr common::Rect rect() const { return {x, y, width, height}; }
};

// Parses the embedded menu sheet; on failure prints one line to standard error and returns
// an empty sheet, so every caller falls back to its own defaults.
StyleSheet load_menu_style();
// The same for any sheet text (the embedded one is load_menu_style's).
StyleSheet parse_menu_style(std::string_view text);
// The sheet's place in the project, used in the fallback message.
std::string menu_style_label();

ElementQuery element_query(std::string_view cls);
ElementQuery with_state(ElementQuery query, std::string_view state);
ElementQuery with_ancestor(ElementQuery query, std::string_view cls);

ComputedStyle element_style(const StyleSheet& sheet, std::string_view cls, std::string_view tag);
// index counts the row's position in its list from 0 (id "choice-<index>").
ComputedStyle choice_item_style(const StyleSheet& sheet, std::string_view list_class,
                                std::size_t index, bool enabled, bool selected, bool hover,
                                bool active);
ComputedStyle selectable_button_style(const StyleSheet& sheet, std::string_view cls,
                                      std::string_view id, bool selected, bool hover,
                                      bool active);
ComputedStyle action_button_style(const StyleSheet& sheet, std::string_view cls,
                                  std::string_view id, bool hover, bool active);
ComputedStyle footer_key_style(const StyleSheet& sheet, std::string_view id);

// x, y, width, height and gap of the "menu" element of that class, each an integer property
// defaulting to the matching field of defaults.
LayoutBox layout_box(const StyleSheet& sheet, std::string_view cls, const LayoutBox& defaults);

// A Px, Number or Seconds value gives its float; anything else, or nothing, the default.
float style_number(const ComputedStyle& style, std::string_view name, float fallback);
// The number rounded half away from zero, saturated to 32 bits; NaN gives 0.
std::int32_t style_integer(const ComputedStyle& style, std::string_view name,
                           std::int32_t fallback);
// A Color value, or a keyword naming a colour; anything else, or nothing, the default.
tamsel::style::Color style_color(const ComputedStyle& style, std::string_view name,
                                 tamsel::style::Color fallback);

}  // namespace ossivane::ui
