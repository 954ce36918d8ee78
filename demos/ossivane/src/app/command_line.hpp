// The command line: which mode runs and with which values. Options are whole arguments found
// anywhere on the line; the first option of the fixed table that is present wins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ossivane::app {

enum class Mode : std::uint8_t {
  ValidateStory,
  ImagePlan,
  StoryboardMarkdown,
  ExportStoryboard,
  CaptureResume,
  CaptureOptions,
  CaptureGallery,
  CaptureEnd,
  CaptureTitleHover,
  CaptureTitle,
  CapturePlayHover,
  CapturePlay,
  Headless,
  Game,  // no option present
};

struct OptionEntry {
  std::string_view option;
  Mode mode;
};

// In test order.
inline constexpr std::array<OptionEntry, 13> kOptionTable{{
    {"--validate-story", Mode::ValidateStory},
    {"--image-plan", Mode::ImagePlan},
    {"--storyboard-md", Mode::StoryboardMarkdown},
    {"--export-storyboard", Mode::ExportStoryboard},
    {"--capture-resume", Mode::CaptureResume},
    {"--capture-options", Mode::CaptureOptions},
    {"--capture-gallery", Mode::CaptureGallery},
    {"--capture-end", Mode::CaptureEnd},
    {"--capture-title-hover", Mode::CaptureTitleHover},
    {"--capture-title", Mode::CaptureTitle},
    {"--capture-play-hover", Mode::CapturePlayHover},
    {"--capture-play", Mode::CapturePlay},
    {"--headless", Mode::Headless},
}};

// The mode with its values, defaults filled in.
struct Command {
  Mode mode = Mode::Game;
  std::string_view option;  // the option that chose the mode; empty for the game
  // Story tools: the story path (absent: the usual story source). Export: the output path
  // (absent: the mode fails). Captures: the output file.
  std::optional<std::string> path;
  std::uint64_t steps = 0;
  std::uint64_t item = 0;    // title hover, at most 2
  std::uint64_t choice = 0;  // play hover
  std::uint64_t route = 0;   // headless, 0 to 2
  std::string language;      // captures that take one
  friend bool operator==(const Command&, const Command&) = default;
};

// Position of the first argument exactly equal to the option (the program's path included).
std::optional<std::size_t> find_option_index(const std::vector<std::string>& args,
                                             std::string_view option);

// An unsigned decimal integer with an optional "+"; anything else, overflow included, is none.
std::optional<std::uint64_t> parse_number(std::string_view text);

Command parse_command_line(const std::vector<std::string>& args);

}  // namespace ossivane::app
