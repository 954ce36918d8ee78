// Choosing the mode and reading its values from the argument list.
#include "app/command_line.hpp"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

namespace ossivane::app {
namespace {

}  // namespace

// Readable failures for the table below.
void PrintTo(const Command& c, std::ostream* os) {
  *os << fmt::format("{{mode {} {:?} path {} steps {} item {} choice {} route {} language {:?}}}",
                     static_cast<int>(c.mode), c.option, c.path ? fmt::format("{:?}", *c.path) : "none",
                     c.steps, c.item, c.choice, c.route, c.language);
}

namespace {

// Puts the program name at index 0, as in a real argument vector, so option indices count it.
std::vector<std::string> argv_of(std::vector<std::string> rest) {
  rest.insert(rest.begin(), "ossivane");
  return rest;
}

// A single leading plus and leading zeros are accepted up to 2^64 - 1. One more, any minus sign
// (even -0), spaces, a trailing letter, a hex prefix or a non-ASCII digit each give none.
TEST(ParseNumber, AcceptsOnlyUnsignedDecimalsThatFit) {
  const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"007", 7},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-7", std::nullopt},
      {"-0", std::nullopt},
      {"++7", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"7x", std::nullopt},
      {"0x10", std::nullopt},
      {"١", std::nullopt},  // a digit, but not an ASCII one
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_number(text), expected) << text;
}

// The first exact, case-sensitive match wins: --headless stands at 3 after the program name, the
// hover option and x. A prefix of a longer option does not match.
TEST(FindOptionIndex, MatchesWholeArgumentsOnlyAndTakesTheFirst) {
  const auto args = argv_of({"--capture-title-hover", "x", "--headless", "--headless"});
  EXPECT_EQ(find_option_index(args, "--headless"), 3u);
  EXPECT_EQ(find_option_index(args, "--capture-title"), std::nullopt);
  EXPECT_EQ(find_option_index(args, "--HEADLESS"), std::nullopt);
  // The program's own path is an argument like any other.
  EXPECT_EQ(find_option_index({"--headless"}, "--headless"), 0u);
}

struct Case {
  std::vector<std::string> args;
  Command expected;
};

// A Command with only mode, option and path set and every other field at its default, as the
// expected values below need.
Command cmd(Mode mode, std::string_view option, std::optional<std::string> path = std::nullopt) {
  Command c;
  c.mode = mode;
  c.option = option;
  c.path = std::move(path);
  return c;
}
// Returns a copy with one more field set through a member pointer; the value's type must fit it,
// as 1ull for a count and std::string for a language.
Command with(Command c, auto Command::*member, auto value) {
  c.*member = value;
  return c;
}

TEST(ParseCommandLine, OptionTable) {
  using M = Mode;
  // The default Command is the plain game, what unknown or absent options give.
  const Command game{};
  // A path value is read unless it starts with "--", so "-" and "-x" are paths. When several
  // options appear, the table's order picks the mode, not their position. route is taken modulo 3,
  // so 5 gives 2, while the hover item 9 gives 2, not 9 modulo 3. Non-numbers leave a count at its
  // default.
  const Case cases[] = {
      {{}, game},
      {{"--story", "x.json"}, game},
      {{"--capture"}, game},
      {{"-headless"}, game},
      // Story tools: one path value, absent when it looks like an option.
      {{"--validate-story"}, cmd(M::ValidateStory, "--validate-story")},
      {{"--validate-story", "s.json"}, cmd(M::ValidateStory, "--validate-story", "s.json")},
      {{"--validate-story", "--story", "o.json"}, cmd(M::ValidateStory, "--validate-story")},
      {{"--image-plan", "-"}, cmd(M::ImagePlan, "--image-plan", "-")},
      {{"--image-plan", "-x"}, cmd(M::ImagePlan, "--image-plan", "-x")},
      {{"--storyboard-md", "--"}, cmd(M::StoryboardMarkdown, "--storyboard-md")},
      {{"--export-storyboard", "--out.md"}, cmd(M::ExportStoryboard, "--export-storyboard")},
      {{"--export-storyboard", "b/o.md"}, cmd(M::ExportStoryboard, "--export-storyboard", "b/o.md")},
      // Order of the table, wherever the options stand.
      {{"--capture-play", "--validate-story"}, cmd(M::ValidateStory, "--validate-story")},
      {{"--headless", "--image-plan", "p.json"}, cmd(M::ImagePlan, "--image-plan", "p.json")},
      {{"--export-storyboard", "o.md", "--storyboard-md"},
       cmd(M::StoryboardMarkdown, "--storyboard-md")},
      // The first occurrence gives the values.
      {{"--image-plan", "a.json", "--image-plan", "b.json"}, cmd(M::ImagePlan, "--image-plan", "a.json")},
      // Captures take every value unchanged and fill their defaults.
      {{"--capture-resume"}, cmd(M::CaptureResume, "--capture-resume", "ossivane-resume.png")},
      {{"--capture-title", "--story"}, cmd(M::CaptureTitle, "--capture-title", "--story")},
      {{"--capture-options"},
       with(cmd(M::CaptureOptions, "--capture-options", "ossivane-options.png"), &Command::language,
            std::string("en"))},
      {{"--capture-options", "o.png", "xx"},
       with(cmd(M::CaptureOptions, "--capture-options", "o.png"), &Command::language, std::string("xx"))},
      {{"--capture-end", "e.png", "ja"},
       with(cmd(M::CaptureEnd, "--capture-end", "e.png"), &Command::language, std::string("ja"))},
      {{"--capture-title-hover"},
       cmd(M::CaptureTitleHover, "--capture-title-hover", "ossivane-title-hover.png")},
      {{"--capture-title-hover", "h.png", "1"},
       with(cmd(M::CaptureTitleHover, "--capture-title-hover", "h.png"), &Command::item, 1ull)},
      {{"--capture-title-hover", "h.png", "9"},
       with(cmd(M::CaptureTitleHover, "--capture-title-hover", "h.png"), &Command::item, 2ull)},
      {{"--capture-play-hover", "p.png", "0", "9"},
       with(cmd(M::CapturePlayHover, "--capture-play-hover", "p.png"), &Command::choice, 9ull)},
      {{"--capture-play-hover", "p.png", "+3"},
       with(cmd(M::CapturePlayHover, "--capture-play-hover", "p.png"), &Command::steps, 3ull)},
      {{"--headless"}, cmd(M::Headless, "--headless")},
      {{"--headless", "1"}, with(cmd(M::Headless, "--headless"), &Command::route, 1ull)},
      {{"--headless", "5"}, with(cmd(M::Headless, "--headless"), &Command::route, 2ull)},
      {{"--headless", "x"}, cmd(M::Headless, "--headless")},
      {{"--headless", "-1"}, cmd(M::Headless, "--headless")},
      {{"--headless", "18446744073709551615"},
       cmd(M::Headless, "--headless")},  // the largest value is 0 modulo 3
  };
  // The joined arguments name the failing row; PrintTo above makes the Command readable.
  for (const Case& c : cases) {
    EXPECT_EQ(parse_command_line(argv_of(c.args)), c.expected)
        << fmt::format("{}", fmt::join(c.args, " "));
  }
}

TEST(ParseCommandLine, CaptureStepsAndLanguages) {
  // "abc" is no number, so steps keeps its default of 12, yet the next argument is still read as
  // the language.
  Command gallery = parse_command_line(argv_of({"--capture-gallery", "g.png", "abc", "de"}));
  EXPECT_EQ(gallery.steps, 12u);
  EXPECT_EQ(gallery.language, "de");
  gallery = parse_command_line(argv_of({"--capture-gallery", "g.png", "+7"}));
  EXPECT_EQ(gallery.steps, 7u);
  EXPECT_EQ(gallery.language, "en");
  // A minus sign fails parsing just as a word does, so the default stays.
  EXPECT_EQ(parse_command_line(argv_of({"--capture-gallery", "g.png", "-7"})).steps, 12u);

  const Command play = parse_command_line(argv_of({"--capture-play", "p.png", "3", "ja"}));
  EXPECT_EQ(play.path, "p.png");
  EXPECT_EQ(play.steps, 3u);
  EXPECT_EQ(play.language, "ja");
  // With no values at all, the path, steps and language take the defaults of the play capture.
  const Command plain = parse_command_line(argv_of({"--capture-play"}));
  EXPECT_EQ(plain.path, "ossivane-play.png");
  EXPECT_EQ(plain.steps, 0u);
  EXPECT_EQ(plain.language, "en");
}

}  // namespace
}  // namespace ossivane::app
