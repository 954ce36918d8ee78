/*
 * Runs the program once its arguments are known. It writes the banner to standard error, then
 * parses the arguments into one Command. That Command is dispatched to a story tool, the headless
 * route, a capture or the windowed game. exit_status turns the resulting Status into the process
 * exit code and prints the error report on failure.
 */
#include "app/program.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "app/captures.hpp"
#include "app/command_line.hpp"
#include "app/headless.hpp"
#include "app/story_tools.hpp"
#include "app/windowed_game.hpp"
#include "images/picture_table.hpp"

namespace ossivane::app {

std::string banner_line() {
  // The count comes from kPictureNameCount, so the banner follows the embedded picture table.
  return fmt::format("Ossivane portable · {} imágenes incrustadas · Tamsel Oskern",
                     images::kPictureNameCount);
}

common::Status run_program(const std::vector<std::string>& args) {
  // Diagnostics only: a banner that cannot be written stops nothing.
  std::fputs((banner_line() + "\n").c_str(), stderr);
  std::fflush(stderr);

  const Command cmd = parse_command_line(args);
  // The story tools take only cmd.path and headless takes cmd.route, while captures get the whole
  // Command.
  switch (cmd.mode) {
    case Mode::ValidateStory:
      return run_validate_story(cmd.path, stdout);
    case Mode::ImagePlan:
      return run_image_plan(cmd.path, stdout);
    case Mode::StoryboardMarkdown:
      return run_storyboard_markdown(cmd.path, stdout);
    case Mode::ExportStoryboard:
      return run_export_storyboard(cmd.path, stdout);
    case Mode::Headless:
      return run_headless(cmd.route, stdout);
    case Mode::CaptureResume:
    case Mode::CaptureOptions:
    case Mode::CaptureGallery:
    case Mode::CaptureEnd:
    case Mode::CaptureTitleHover:
    case Mode::CaptureTitle:
    case Mode::CapturePlayHover:
    case Mode::CapturePlay:
      // Every capture mode shares run_capture, which receives cmd and with it the mode.
      return run_capture(cmd, stdout);
    case Mode::Game:
      break;
  }
  // Game breaks out of the switch to reach this call, as would any value the switch does not list.
  return run_windowed_game();
}

int exit_status(const common::Status& result, std::FILE* err) {
  if (result) return 0;
  const std::string report = result.error().report() + "\n";
  // Failures when writing to `err` are not checked; the status is 1 either way.
  std::fwrite(report.data(), 1, report.size(), err);
  std::fflush(err);
  return 1;
}

}  // namespace ossivane::app
