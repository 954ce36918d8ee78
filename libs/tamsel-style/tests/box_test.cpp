/*
 * Tests apply_box_style by parsing one rule for class e, resolving it for an element with that
 * class and applying the result to base_box. base_box sets every field to a distinct non-default
 * value. So a property that is ignored shows up as an unchanged field, and EXPECT_EQ against
 * base_box catches any stray write.
 */
#include "tamsel/style/box.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tamsel::style {
namespace {

ComputedStyle computed(std::string_view declarations) {
  auto r = parse_stylesheet(".e { " + std::string(declarations) + " }");
  EXPECT_TRUE(r.has_value()) << declarations;
  ElementQuery q;
  q.classes = {"e"};
  // On a parse failure the test is already marked failed and an empty style is returned, so the
  // calling test still runs.
  return r ? resolve_style(*r, q) : ComputedStyle{};
}

BoxStyle base_box() {
  BoxStyle b;
  b.background_image = BackgroundImage{BackgroundImage::Kind::Url, "base.png"};
  b.background = {0.1f, 0.2f, 0.3f, 0.4f};
  b.border_color = {0.5f, 0.5f, 0.5f, 1};
  b.color = {1, 1, 1, 1};
  b.padding = {1, 2, 3, 4};
  b.margin = {5, 6, 7, 8};
  b.min_width = 10, b.min_height = 11, b.max_width = 12, b.max_height = 13;
  b.border_width = 2, b.border_radius = 3, b.gap = 4, b.flex_grow = 0.5f;
  b.opacity = 0.75f, b.font_size = 20;
  return b;
}

BoxStyle apply(std::string_view declarations, const BoxStyle& base = base_box()) {
  return apply_box_style(base, computed(declarations));
}

TEST(BoxStyle, EmptyStyleCopiesTheBase) {
  EXPECT_EQ(apply_box_style(base_box(), ComputedStyle{}), base_box());
}

TEST(BoxStyle, ColoursAndNumbers) {
  // Units are not checked per property here: 2s sets font-size to 2 and 180ms sets gap to 0.18. A
  // negative border width becomes 0 and a NaN flex-grow becomes 0.
  const BoxStyle b = apply(
      "background: transparent; color: #ff000080; border-color: gold; border-width: -2;"
      "border-radius: 6px; font-size: 2s; flex-grow: nan px; gap: 180ms");
  EXPECT_EQ(b.background, (RgbaF{0, 0, 0, 0}));
  EXPECT_EQ(b.color, (RgbaF{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(b.border_color, (RgbaF{235.0f / 255, 200.0f / 255, 120.0f / 255, 1}));
  EXPECT_EQ(b.border_width, 0.0f);
  EXPECT_EQ(b.border_radius, 6.0f);
  EXPECT_EQ(b.font_size, 2.0f);
  EXPECT_EQ(b.gap, 0.18f);
  EXPECT_EQ(b.flex_grow, 0.0f);
}

TEST(BoxStyle, WrongKindsKeepTheBase) {
  // None of these values take effect, and the base is left untouched: quoted strings, unknown
  // keywords, unresolved var() values, hex where a number is wanted and multi-value padding.
  const BoxStyle b = apply(
      "background: 'gold'; color: arcane; border-width: thick; opacity: var(--none);"
      "font-size: #fff; padding: 4px 8px; margin: auto");
  EXPECT_EQ(b, base_box());
}

TEST(BoxStyle, Opacity) {
  EXPECT_EQ(apply("opacity: 1.5").opacity, 1.0f);
  EXPECT_EQ(apply("opacity: -1").opacity, 0.0f);
  EXPECT_EQ(apply("opacity: 0.25").opacity, 0.25f);
  EXPECT_EQ(apply("opacity: nan px").opacity, 0.0f);  // a NaN opacity counts as 0
}

TEST(BoxStyle, SizesInStepOrder) {
  // Both orders give the same result. width sets both min and max, and min-width then overrides
  // the min whatever the declaration order.
  for (const char* text : {"width: 300; min-width: 100", "min-width: 100; width: 300"}) {
    const BoxStyle b = apply(text);
    EXPECT_EQ(b.min_width, 100.0f) << text;
    EXPECT_EQ(b.max_width, 300.0f) << text;
  }
  // A negative width is clamped to zero, and a max below the min is kept as given.
  const BoxStyle n = apply("width: -5; height: 40; max-height: 30");
  EXPECT_EQ(n.min_width, 0.0f);
  EXPECT_EQ(n.max_width, 0.0f);
  EXPECT_EQ(n.min_height, 40.0f);
  EXPECT_EQ(n.max_height, 30.0f);
}

TEST(BoxStyle, PaddingAndMarginFamilies) {
  // Edges read left, top, right, bottom here. The shorthand, then the axis, then the side apply in
  // that order, whatever order they are written in.
  for (const char* text : {"padding: 4; padding-x: 8; padding-left: 2",
                           "padding-left: 2; padding-x: 8; padding: 4"}) {
    EXPECT_EQ(apply(text).padding, (Edges{2, 4, 8, 4})) << text;
  }
  EXPECT_EQ(apply("padding-y: 9; padding-bottom: 1").padding, (Edges{1, 9, 3, 1}));
  // Padding clamps negatives to zero, while margins keep them.
  EXPECT_EQ(apply("padding: -3").padding, (Edges{0, 0, 0, 0}));
  EXPECT_EQ(apply("margin: -3").margin, (Edges{-3, -3, -3, -3}));
  EXPECT_EQ(apply("margin-top: -1; margin-x: 2").margin, (Edges{2, -1, 2, 8}));
  EXPECT_EQ(apply("padding: 4px 8px").padding, base_box().padding);
}

TEST(BoxStyle, BackgroundImage) {
  EXPECT_EQ(apply("background-image: url(a.png)").background_image,
            (BackgroundImage{BackgroundImage::Kind::Url, "a.png"}));
  EXPECT_EQ(apply("background-image: svg('gem')").background_image,
            (BackgroundImage{BackgroundImage::Kind::Svg, "gem"}));
  // A none keyword in any ASCII case clears the image. The quoted 'none' is a string, so the base
  // image stays.
  EXPECT_FALSE(apply("background-image: NONE").background_image);
  EXPECT_EQ(apply("background-image: 'none'").background_image, base_box().background_image);
  EXPECT_EQ(apply("background-image: nothing").background_image, base_box().background_image);
}

TEST(BoxStyle, NineSlice) {
  BoxStyle plain = base_box();
  BoxStyle sliced = base_box();
  sliced.nine_slice = NineSlice{{1, 2, 3, 4}, {5, 6, 7, 8}};
  struct Case {
    const char* text;
    const BoxStyle* base;
    std::optional<NineSlice> expected;
  };
  // The table expects one to four values read as top, right, bottom, left and stored in Edges as
  // left, top, right, bottom. A nine-slice with too many values, a stray unit or an unresolved
  // var() gives an empty NineSlice on a plain base. On a sliced base the slice is kept and the
  // width edges are set to it. The width edges follow the slice unless nine-slice-width is given.
  const Case cases[] = {
      {"nine-slice: '12 24'", &plain, NineSlice{{24, 12, 24, 12}, {24, 12, 24, 12}}},
      {"nine-slice: 12px 24px 6px", &plain, NineSlice{{24, 12, 24, 6}, {24, 12, 24, 6}}},
      {"nine-slice: 1 2 3 4", &plain, NineSlice{{4, 1, 2, 3}, {4, 1, 2, 3}}},
      {"nine-slice: 8pxpx -2", &plain, NineSlice{{0, 8, 0, 8}, {0, 8, 0, 8}}},
      {"nine-slice: 1 2 3 4 5", &plain, NineSlice{}},
      {"nine-slice: 1 px 2", &plain, NineSlice{}},
      {"nine-slice: 1 2 3 4 5", &sliced, NineSlice{{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {"nine-slice: 10", &plain, NineSlice{{10, 10, 10, 10}, {10, 10, 10, 10}}},
      {"nine-slice-width: 6", &plain, NineSlice{{0, 0, 0, 0}, {6, 6, 6, 6}}},
      {"nine-slice-width: 6", &sliced, NineSlice{{1, 2, 3, 4}, {6, 6, 6, 6}}},
      {"nine-slice: 10; nine-slice-width-left: 1", &sliced, NineSlice{{10, 10, 10, 10}, {1, 10, 10, 10}}},
      {"nine-slice-top: 3", &plain, NineSlice{{0, 3, 0, 0}, {0, 3, 0, 0}}},
      {"nine-slice: var(--missing)", &plain, NineSlice{}},
      {"nine-slice-x: 3", &plain, std::nullopt},
      {"color: red", &sliced, NineSlice{{1, 2, 3, 4}, {5, 6, 7, 8}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply(c.text, *c.base).nine_slice, c.expected) << c.text;
  }
}

TEST(BoxStyle, HasEdgeProperty) {
  // A match needs the exact name or the name with a side suffix. An axis suffix such as -x, or a
  // longer name sharing the prefix, does not count.
  EXPECT_TRUE(has_edge_property(computed("pad: x"), "pad"));
  EXPECT_TRUE(has_edge_property(computed("pad-left: auto"), "pad"));
  EXPECT_FALSE(has_edge_property(computed("pad-x: 1"), "pad"));
  EXPECT_FALSE(has_edge_property(computed("padding: 1"), "pad"));
}

}  // namespace
}  // namespace tamsel::style
