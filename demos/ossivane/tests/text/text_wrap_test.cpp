/*
 * Tests wrap_text, which splits text into paragraphs at line feeds, collapses white space, and
 * breaks a line where its rounded shaped width at kSize would pass a pixel limit. Paragraphs with
 * only Latin-script words break between words, and a word is never split. Text with kana or Han
 * characters breaks between grapheme clusters and keeps its blanks. grapheme_clusters is tested on
 * its own, returning byte ranges of extended clusters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "font_test_support.hpp"
#include "text/text_shaping.hpp"
#include "text/text_wrap.hpp"

namespace ossivane::text {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

constexpr float kSize = 20;

// Rounds text_width the way the break test does. A limit of px(face, "alpha beta") therefore fits
// that line exactly, and one pixel less does not.
std::int32_t px(const FontFace& face, std::string_view text) {
  return static_cast<std::int32_t>(std::round(text_width(face, text, kSize)));
}

TEST(WrapText, ParagraphsAndBlanks) {
  FontFace face = must_load(kDejaVuSans);
  // The limit is too wide for any break, so only the paragraph and white-space handling shows.
  const std::int32_t wide = 10000;
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n", {"a", ""}},
      {"\n", {"", ""}},
      {"alpha   beta", {"alpha beta"}},
      {"  alpha beta \t ", {"alpha beta"}},
      {"   ", {""}},
      {"alpha\xC2\xA0" "beta\xE3\x80\x80" "gamma", {"alpha beta gamma"}},  // NBSP, U+3000
      {"\xE3\x80\x81\xE3\x80\x82 \xE3\x80\x81", {"\xE3\x80\x81\xE3\x80\x82 \xE3\x80\x81"}},
      {"ab\xFF" "cd ef", {"ab\xEF\xBF\xBD" "cd ef"}},  // invalid bytes: U+FFFD
  };
  // An empty text still gives one empty line, and a trailing line feed adds an empty line. Runs of
  // white space, including NBSP and U+3000, collapse to one space, and leading or trailing runs
  // are dropped.
  for (const auto& c : cases) EXPECT_EQ(wrap_text(face, c.text, wide, kSize), c.lines) << c.text;
}

TEST(WrapText, WordsBreakWhereTheRoundedWidthExceedsTheLimit) {
  FontFace face = must_load(kDejaVuSans);
  const std::int32_t both = px(face, "alpha beta");
  EXPECT_EQ(wrap_text(face, "alpha beta gamma", both, kSize), (Lines{"alpha beta", "gamma"}));
  EXPECT_EQ(wrap_text(face, "alpha beta gamma", both - 1, kSize), (Lines{"alpha", "beta", "gamma"}));
  // White space of any kind separates words in a paragraph without CJK characters.
  EXPECT_EQ(wrap_text(face, "alpha\xC2\xA0" "beta\xE3\x80\x80" "gamma", px(face, "gamma"), kSize),
            (Lines{"alpha", "beta", "gamma"}));
  // A word wider than the limit stands alone and is never split.
  EXPECT_EQ(wrap_text(face, "a incomprehensibilities b", px(face, "a b"), kSize),
            (Lines{"a", "incomprehensibilities", "b"}));
  EXPECT_EQ(wrap_text(face, "incomprehensibilities", 1, kSize), (Lines{"incomprehensibilities"}));
  EXPECT_EQ(wrap_text(face, "x y", 0, kSize), (Lines{"x", "y"}));
  // A zero or negative limit acts like any too-small limit and gives one word per line.
  EXPECT_EQ(wrap_text(face, "x y", -5, kSize), (Lines{"x", "y"}));
  // Each paragraph wraps on its own.
  EXPECT_EQ(wrap_text(face, "alpha beta\nbeta alpha", both, kSize),
            (Lines{"alpha beta", "beta alpha"}));
  // CJK punctuation alone does not switch to clusters: these two stay whole words.
  const std::string punct = "\xE3\x80\x81\xE3\x80\x82\xE3\x80\x81 \xE3\x80\x82\xE3\x80\x81";
  EXPECT_EQ(wrap_text(face, punct, px(face, "\xE3\x80\x81"), kSize),
            (Lines{"\xE3\x80\x81\xE3\x80\x82\xE3\x80\x81", "\xE3\x80\x82\xE3\x80\x81"}));
}

TEST(WrapText, KanaAmongLatinWordsWrapsByClustersKeepingBlanks) {
  FontFace face = must_load(kNotoCjkRegular, kNotoJp);
  const std::string text = "hello \xE3\x81\x82 world";  // hiragana a
  const std::int32_t limit = px(face, "hello \xE3\x81\x82 wo");
  // The limit fits "hello あ wo", and the kana switches this paragraph to cluster breaks, so
  // "world" is cut inside the word.
  EXPECT_EQ(wrap_text(face, text, limit, kSize), (Lines{"hello \xE3\x81\x82 wo", "rld"}));
  // Every character stays, blanks included, whatever the limit.
  for (std::int32_t limit : {1, 30, 50, 80, 120}) {
    std::string joined;
    for (const std::string& line : wrap_text(face, text, limit, kSize)) joined += line;
    // Joining the lines rebuilds the text byte for byte, so no blank is lost at a break.
    EXPECT_EQ(joined, text) << limit;
  }
}

TEST(WrapText, CjkTextBreaksBetweenGraphemeClusters) {
  FontFace face = must_load(kNotoCjkRegular, kNotoSc);
  const std::string text = "我们今天去公园散步。";  // ten clusters
  // Four characters fit per line, so the ten clusters fall into lines of 4, 4 and 2.
  const Lines lines = wrap_text(face, text, px(face, "我们今天"), kSize);
  EXPECT_EQ(lines, (Lines{"我们今天", "去公园散", "步。"}));

  // Combining sequences and Hangul syllables are never cut apart.
  FontFace ko = must_load(kNotoCjkRegular, kNotoKr);
  const std::string hangul = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB" "한국어";  // jamo + syllables
  // A limit of 1 puts one cluster on each line. The three conjoining jamo stay together as one
  // cluster.
  const Lines ko_lines = wrap_text(ko, hangul, 1, kSize);
  EXPECT_EQ(ko_lines, (Lines{"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "한", "국", "어"}));
  const Lines accents = wrap_text(face, "漢e\xCC\x81" "a", 1, kSize);
  EXPECT_EQ(accents, (Lines{"漢", "e\xCC\x81", "a"}));
}

TEST(GraphemeClusters, SplitValidTextIntoExtendedClusters) {
  const struct {
    std::string text;
    std::vector<std::string> clusters;
  } cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"e\xCC\x81x", {"e\xCC\x81", "x"}},
      {"\r\n", {"\r\n"}},
      {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}},  // flag
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    // Each cluster is a begin and end byte offset; substr takes the length e - b.
    for (auto [b, e] : grapheme_clusters(c.text)) got.push_back(c.text.substr(b, e - b));
    EXPECT_EQ(got, c.clusters) << c.text;
  }
}

}  // namespace
}  // namespace ossivane::text
