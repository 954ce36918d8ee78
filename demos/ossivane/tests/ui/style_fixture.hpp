// Computed styles for the painting tests, written as the declarations of one rule.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/style_query.hpp"

namespace ossivane::ui::testing {

// The computed style of an element of class "t" under a sheet holding one rule with these
// declarations (a panel unless another tag is given).
inline ComputedStyle style_of(std::string_view declarations, std::string_view tag = "panel") {
  const StyleSheet sheet = parse_menu_style(".t { " + std::string(declarations) + " }");
  EXPECT_EQ(sheet.rules.size(), 1u) << declarations;
  return element_style(sheet, "t", tag);
}

}  // namespace ossivane::ui::testing
