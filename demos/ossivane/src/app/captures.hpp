// The screen captures of the command line: each builds its own App, prepares the state its
// screen needs (a language, a new game advanced by some steps, a hovered item), paints that
// screen once and saves the frame as a PNG file. No window is opened, and since the command
// line holds a "--capture" argument no player's file is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/command_line.hpp"
#include "common/error.hpp"
#include "state/app.hpp"
#include "ui/style_query.hpp"

namespace ossivane::app {

// The interface language and fonts of the code ("en", "ja", ...) without touching the settings
// file; the scene view follows. "idioma de captura desconocido: {}" for any other code, and a
// catalogue that cannot be loaded leaves the App as it was.
[[nodiscard]] common::Status set_capture_language(state::App& app, std::string_view code);

// Where the play hover capture puts the pointer for `count` rows (at least one): the row of the
// choice value, the last row for a larger value, and the centre of the list box's width and of
// a row's height from that row's top.
struct PlayHoverPointer {
  std::size_t row = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PlayHoverPointer&, const PlayHoverPointer&) = default;
};
PlayHoverPointer play_hover_pointer(const ui::StyleSheet& sheet, std::size_t count,
                                    std::uint64_t choice);

// The App of a capture command with its screen painted into the frame; the label is the
// capture's name in its confirmation line.
struct PaintedCapture {
  state::App app;
  std::string_view label;
};
[[nodiscard]] common::Result<PaintedCapture> paint_capture(const Command& cmd);

// --capture-play: a new game in the code's language, `steps` steps, the text shown whole.
[[nodiscard]] common::Status capture_play_scene(std::string_view path, std::uint64_t steps,
                                                std::string_view code, std::FILE* out);
// --capture-play-hover: a new game in the settings' language, `steps` steps, one choice row
// under the pointer. "scene has no choices to capture" when the node offers none.
[[nodiscard]] common::Status capture_play_hover(std::string_view path, std::uint64_t steps,
                                                std::uint64_t choice, std::FILE* out);

// Any of the eight capture commands: paint_capture, then write_capture to the command's file.
[[nodiscard]] common::Status run_capture(const Command& cmd, std::FILE* out);

}  // namespace ossivane::app
