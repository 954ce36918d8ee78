/*
 * Tests title_footer_layout, which places the footer's key caps, their hints and the status rule,
 * and draw_title_footer, which paints that layout. The fixture loads the Spanish fonts and
 * localizer once per test and skips the test when no system fonts exist. The layout is checked
 * against the embedded sheet, an empty sheet and custom spacing, and the painted rule is matched
 * against the layout's centre and width.
 */
#include "ui/title_footer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/process.hpp"

namespace ossivane::ui {
namespace {

class TitleFooterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts_ = text::load_font_set("es");
    // GTEST_SKIP in SetUp skips the test body, so later tests may dereference fonts_.
    if (!fonts_) GTEST_SKIP() << "no system fonts";
    auto localizer = story::load_localizer(story::Language::Spanish);
    ASSERT_TRUE(localizer.has_value());
    localizer_ = std::move(*localizer);
  }

  // Lives as long as the fixture, so font loading in SetUp happens while it exists.
  common::process::FakeProcess env_{{}, {}};  // the system's own fonts
  std::optional<text::FontSet> fonts_;
  story::Localizer localizer_;
};

TEST_F(TitleFooterTest, LastHintEndsAtTheContentPadding) {
  struct Case {
    const char* name;
    std::string sheet;
    std::int32_t padding;
  };
  // The padding expected on the right: 28 from the embedded sheet, 26 by default with no rules,
  // and 50 as the custom rule sets it.
  const Case cases[] = {
      {"embedded sheet", "", 28},
      {"no rules", "/* empty */", 26},
      {"other spacing",
       ".title-footer { x: 40; width: 1700; gap: 9; content-padding-x: 50; "
       "control-group-gap: 61; } .title-footer .shortcut-key { key-padding-x: 12; label-gap: 3; }",
       50},
  };
  for (const Case& c : cases) {
    const StyleSheet sheet = c.sheet.empty() ? load_menu_style() : parse_menu_style(c.sheet);
    for (const bool saved : {false, true}) {
      const TitleFooterLayout l = title_footer_layout(sheet, *fonts_, localizer_, saved);
      // The last hint ends exactly at the box's right edge less the padding, and each cap starts
      // after the previous hint ends.
      EXPECT_EQ(l.hint_end[kFooterKeyCount - 1], l.box.x + l.box.width - c.padding) << c.name;
      for (std::size_t k = 1; k < kFooterKeyCount; ++k) {
        EXPECT_GT(l.cap_x[k], l.hint_end[k - 1]) << c.name << " key " << k;
      }
    }
  }
}

TEST_F(TitleFooterTest, StatusRuleIsNeverShorterThan160) {
  const std::string base = ".title-footer { x: 18; width: 1884; ";
  const TitleFooterLayout first =
      title_footer_layout(parse_menu_style(base + "}"), *fonts_, localizer_, false);
  const std::int64_t x0 = first.cap_x[0];  // the brand area does not move the keys
  for (const std::int64_t room : {200, 242, 243, 244, 400}) {
    // The brand area is sized so that room pixels remain between its right end (18 + brand) and
    // the first cap.
    const std::int64_t brand = x0 - 18 - room;
    const StyleSheet sheet =
        parse_menu_style(base + "brand-area-width: " + std::to_string(brand) + "; }");
    const TitleFooterLayout l = title_footer_layout(sheet, *fonts_, localizer_, false);
    ASSERT_EQ(l.cap_x[0], x0);
    // The rule is room - 83 wide but never below 160: room 243 gives 160, room 242 is held at 160,
    // and room 400 gives 317.
    EXPECT_EQ(l.status_rule_width, room < 243 ? 160u : static_cast<std::uint32_t>(room - 83))
        << room;
    // The rule is centred between the brand area's end and 25 pixels before the first cap.
    EXPECT_EQ(l.status_center, ((x0 - 25) + (18 + brand)) / 2) << room;
  }
}

TEST_F(TitleFooterTest, DrawsTheStatusRuleOfItsLayoutAndNothingWithoutFonts) {
  state::App app;
  app.localizer = localizer_;
  app.style_sheet = parse_menu_style(".title-footer { status-rule-color: #00ff00; }");
  app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  // Without fonts the footer draws nothing, so the frame stays black.
  draw_title_footer(app);  // no fonts yet
  EXPECT_TRUE(std::all_of(app.frame.pixels.begin(), app.frame.pixels.end(),
                          [](std::uint32_t p) { return p == 0xFF000000u; }));

  app.fonts = fonts_;
  draw_title_footer(app);
  const TitleFooterLayout l = title_footer_layout(app.style_sheet, *fonts_, localizer_, false);
  const std::int64_t cy = l.box.y + l.box.height / 2;
  std::int64_t first = -1, last = -1;
  for (std::int64_t x = 0; x < 1920; ++x) {
    // The centre row is scanned for pure green, the status rule colour set by the sheet.
    if (app.frame.pixels[cy * 1920 + x] != 0xFF00FF00u) continue;
    if (first < 0) first = x;
    last = x;
  }
  // The rule with a small diamond on each end.
  const std::int64_t half = l.status_rule_width / 2;
  // Ink reaches 3 pixels past the rule's half-width on each side, where the diamonds sit.
  EXPECT_EQ(first, l.status_center - half - 3);
  EXPECT_EQ(last, l.status_center + half + 3);
}

}  // namespace
}  // namespace ossivane::ui
