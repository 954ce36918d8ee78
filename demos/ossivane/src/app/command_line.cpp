/*
 * Turns the argument list into a Command. Each entry of kOptionTable is looked up in table order,
 * and the first one present anywhere on the line sets the mode. Its values are then read by
 * position after that option, with a default for each one that is missing. Numbers go through
 * parse_number, and number_or falls back to the default when a number is absent or unreadable.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <limits>

namespace ossivane::app {
namespace {

// Value n (from 1) after the option at `index`, taken unchanged.
std::optional<std::string> value_at(const std::vector<std::string>& args, std::size_t index,
                                    std::size_t n) {
  // Value n sits at index + n. For example, with {"prog", "--capture-play"}, index 1 and n 1 give
  // 2 >= 2, so there is no value. The value may itself look like another option.
  if (index + n >= args.size()) return std::nullopt;
  return args[index + n];
}

// The story tools' single value: an argument starting with "--" is the next option, not a path.
std::optional<std::string> tool_value(const std::vector<std::string>& args, std::size_t index) {
  auto v = value_at(args, index, 1);
  // Only the story tools reject a value that starts with "--", so "--validate-story --headless"
  // uses the usual story source.
  if (v && v->starts_with("--")) return std::nullopt;
  return v;
}

// A value that is absent or not a plain number both give the fallback: "abc" gives the fallback,
// while "+7" gives 7.
std::uint64_t number_or(const std::optional<std::string>& v, std::uint64_t fallback) {
  if (!v) return fallback;
  return parse_number(*v).value_or(fallback);
}

}  // namespace

std::optional<std::size_t> find_option_index(const std::vector<std::string>& args,
                                             std::string_view option) {
  // Matches whole arguments exactly, so "--capture-title" never matches "--capture-title-hover".
  // Position 0 is searched too.
  auto it = std::find(args.begin(), args.end(), option);
  if (it == args.end()) return std::nullopt;
  return static_cast<std::size_t>(it - args.begin());
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  // Only one leading "+" is removed, so "+" alone becomes empty and is rejected, and "++1" fails
  // at its second character.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The check n * 10 + digit <= kMax is rearranged so that it cannot overflow itself. From n =
    // 1844674407370955161, digit 5 still fits and gives kMax, but for digit 6 the bound (kMax - 6)
    // / 10 = 1844674407370955160 is below n, so the result is none.
    if (n > (kMax - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

Command parse_command_line(const std::vector<std::string>& args) {
  Command cmd;
  // Table order sets priority: with both "--capture-title" and "--capture-play" on the line, the
  // title capture runs because its entry comes first.
  for (const OptionEntry& entry : kOptionTable) {
    const auto found = find_option_index(args, entry.option);
    if (!found) continue;
    const std::size_t at = *found;
    const auto value = [&](std::size_t n) { return value_at(args, at, n); };
    const auto output = [&](std::string_view fallback) {
      return value(1).value_or(std::string(fallback));
    };
    // Missing language values default to "en".
    const auto language = [&](std::size_t n) { return value(n).value_or("en"); };
    cmd.mode = entry.mode;
    cmd.option = entry.option;
    switch (entry.mode) {
      case Mode::ValidateStory:
      case Mode::ImagePlan:
      case Mode::StoryboardMarkdown:
      case Mode::ExportStoryboard:
        cmd.path = tool_value(args, at);
        break;
      case Mode::CaptureResume:
        cmd.path = output("ossivane-resume.png");
        break;
      case Mode::CaptureOptions:
        cmd.path = output("ossivane-options.png");
        cmd.language = language(2);
        break;
      case Mode::CaptureGallery:
        cmd.path = output("ossivane-gallery.png");
        cmd.steps = number_or(value(2), 12);
        cmd.language = language(3);
        break;
      case Mode::CaptureEnd:
        cmd.path = output("ossivane-prologue-end.png");
        cmd.language = language(2);
        break;
      case Mode::CaptureTitleHover:
        cmd.path = output("ossivane-title-hover.png");
        // Clamped to the title's three items: "5" gives 2, and "x" or a missing value gives 0.
        cmd.item = std::min<std::uint64_t>(number_or(value(2), 0), 2);
        break;
      case Mode::CaptureTitle:
        cmd.path = output("ossivane-title.png");
        break;
      case Mode::CapturePlayHover:
        cmd.path = output("ossivane-play-hover.png");
        cmd.steps = number_or(value(2), 0);
        cmd.choice = number_or(value(3), 0);
        break;
      case Mode::CapturePlay:
        cmd.path = output("ossivane-play.png");
        cmd.steps = number_or(value(2), 0);
        cmd.language = language(3);
        break;
      case Mode::Headless:
        // The route wraps into 0 to 2, so "4" gives route 1 and an unreadable value gives route 0.
        cmd.route = number_or(value(1), 0) % 3;
        break;
      case Mode::Game:
        break;
    }
    // Stops at the first option found; later table entries are never examined.
    return cmd;
  }
  // No table option is present, so the result is the default Command: Game mode with an empty
  // option.
  return cmd;
}

}  // namespace ossivane::app
