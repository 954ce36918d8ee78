// The one application state of the game: everything the painters read, the actions change and
// the event loop paces. Built by new_app (app/) and owned by main or a capture for the whole run;
// everyone else borrows it for one call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/image_store.hpp"
#include "pixels/frame_buffer.hpp"
#include "pixels/layer_cache.hpp"
#include "platform/monotonic_clock.hpp"
#include "state/screen.hpp"
#include "story/gallery_list.hpp"
#include "story/localizer.hpp"
#include "story/playthrough.hpp"
#include "story/scene_view.hpp"
#include "tamsel/render/present.hpp"
#include "tamsel/style/sheet.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::platform {
class GameWindow;
}

namespace ossivane::state {

using platform::Instant;

// Rows of a list whose hover is eased (play choices, resume rows).
inline constexpr std::size_t kHoverRows = 8;
// Hot regions of the title art overlay.
inline constexpr std::size_t kOverlayRegions = 3;

struct App {
  story::Localizer localizer;
  std::vector<story::GalleryEntry> gallery_entries;
  std::uint64_t gallery_total = 0;
  pixels::FrameBuffer frame;
  pixels::LayerCache backdrop;  // the screens' last unchanged background pass; holds picture addresses
  tamsel::style::StyleSheet style_sheet;
  tamsel::render::PresentCache present_cache;
  std::optional<story::Playthrough> playthrough;
  std::optional<story::SceneView> scene_view;  // present only while playthrough is
  std::optional<std::string> status_message;

  Instant title_frame_at;
  Instant mood_changed_at;
  Instant idle_since;
  Instant next_mood_at;
  Instant hover_clock;  // with choice_hover: the eased list hover
  Instant reveal_started_at;
  std::optional<Instant> last_shown_at;  // when the last frame was shown; none yet

  text::LanguageFontMap language_fonts;
  images::ImageStore images;

  std::uint64_t title_selection = 0;
  std::uint64_t choice_focus = 0;    // play choice, or resume row
  std::uint64_t options_cursor = 0;  // 0..10 the language grid, 11 gallery, 12 back
  std::uint64_t gallery_index = 0;

  std::optional<text::FontSet> fonts;

  // The window with its pixel-buffer context and surface: one object, so they come and go
  // together. Shared with the platform layer, which created it.
  std::shared_ptr<platform::GameWindow> window;

  std::int32_t mouse_x = -1;  // -1, -1: no pointer on the canvas
  std::int32_t mouse_y = -1;

  std::uint64_t title_mood = 0;
  std::uint64_t previous_mood = 0;
  std::uint64_t last_title_selection = 0;
  std::array<float, kHoverRows> choice_hover{};
  std::array<float, kOverlayRegions> overlay_hover{};
  float wheel_accumulator = 0.0f;

  bool quit_requested = false;
  bool mouse_pressed = false;
  bool title_animating = false;
  bool crossfading = false;
  bool reduced_motion = false;
  bool lists_animating = false;
  bool show_art = false;
  bool text_revealed = true;
  bool save_exists = false;
  bool restart_requested = false;
  bool dirty = true;
  // An event marked the frame dirty since the last frame was shown: an animating frame stays
  // dirty, so `dirty` alone cannot tell.
  bool changed_since_shown = false;
  Screen screen = Screen::Title;
  Screen return_screen = Screen::Options;
};

// The colour every pixel of a fresh or reset frame holds.
inline constexpr std::uint32_t kStartFill = 0xFF120A16;

}  // namespace ossivane::state
