#include "ui/ellipsis.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "common/process.hpp"
#include "common/saturate.hpp"

namespace ossivane::ui {
namespace {

const text::FontFace& regular() {
  static const text::FontSet set = [] {
    common::process::FakeProcess env({}, {});  // the system's own fonts
    auto s = text::load_font_set("es");
    if (!s) throw std::runtime_error("no Latin fonts");
    return std::move(*s);
  }();
  return set.regular;
}

std::int64_t width(std::string_view s) { return common::round_i32(text::text_width(regular(), s, 17)); }

// A gallery-like label whose rounded width at 17 px is exactly w, if the letters can make it.
std::optional<std::string> label_of_width(std::int64_t w) {
  for (int wide = 0; wide < 40; ++wide) {
    for (int narrow = 0; narrow < 40; ++narrow) {
      const std::string s = "Narrador · " + std::string(wide, 'm') + std::string(narrow, 'i');
      if (width(s) == w) return s;
    }
  }
  return std::nullopt;
}

TEST(CutWithEllipsis, ExactlyTheLimitStaysWholeOneMoreIsCut) {
  const std::optional<std::string> at_limit = label_of_width(330);
  const std::optional<std::string> over = label_of_width(331);
  ASSERT_TRUE(at_limit && over);
  EXPECT_EQ(cut_with_ellipsis(regular(), *at_limit, 17, 330), *at_limit);

  const std::string cut = cut_with_ellipsis(regular(), *over, 17, 330);
  ASSERT_TRUE(cut.ends_with("\u2026")) << cut;
  const std::string kept = cut.substr(0, cut.size() - 3);
  ASSERT_TRUE(over->starts_with(kept)) << cut;
  const std::int64_t e = width("\u2026");
  EXPECT_LE(width(kept) + e, 330);
  // The next letter would not have fitted (every letter here is one cluster).
  EXPECT_GT(width(over->substr(0, kept.size() + 1)) + e, 330);
}

TEST(CutWithEllipsis, WholeClustersOnlyAndAWideFirstClusterLeavesTheEllipsisAlone) {
  // One cluster of joined pictographs wider than the limit, then the rest of a label.
  std::string joined = "\u263A";
  for (int i = 0; i < 40; ++i) joined += "\u200D\u263A";
  ASSERT_EQ(text::grapheme_clusters(joined).size(), 1u);
  ASSERT_GT(width(joined), 330);
  EXPECT_EQ(cut_with_ellipsis(regular(), joined + " · Sala", 17, 330), "\u2026");

  // Letters with combining accents are never parted from them.
  std::string accented;
  for (int i = 0; i < 60; ++i) accented += "e\u0301";
  const std::string cut = cut_with_ellipsis(regular(), accented, 17, 330);
  const std::string kept = cut.substr(0, cut.size() - 3);
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(kept.size() % 3, 0u) << "a cut inside a cluster";

  EXPECT_EQ(cut_with_ellipsis(regular(), "", 17, 330), "");
}

}  // namespace
}  // namespace ossivane::ui
