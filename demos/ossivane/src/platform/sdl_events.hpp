// SDL's events in the game's own terms.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window_event.hpp"

namespace ossivane::platform {

// The physical key of a scancode; nothing for SDL_SCANCODE_UNKNOWN, which names no key.
std::optional<KeyCode> key_code_for(SDL_Scancode scancode);

// The game's event for an SDL event, or nothing for the events the game does not read.
std::optional<Event> translate_event(const SDL_Event& event);

}  // namespace ossivane::platform
