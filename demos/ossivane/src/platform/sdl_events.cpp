/*
 * Turns SDL events into the game's Event variant. translate_event switches on the event type and
 * hands window events to translate_window_event, keys to key_code_for and mouse buttons to
 * button_of. Event types the game does not read come back empty. Keys and buttons outside the
 * listed ones still arrive, tagged Other.
 */
#include "platform/sdl_events.hpp"

namespace ossivane::platform {

// Works by scancode, so the physical key position decides the code rather than the letter the
// keyboard layout puts there.
std::optional<KeyCode> key_code_for(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_UNKNOWN: return std::nullopt;
    case SDL_SCANCODE_R: return KeyCode::KeyR;
    case SDL_SCANCODE_RETURN: return KeyCode::Enter;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_DOWN: return KeyCode::ArrowDown;
    case SDL_SCANCODE_UP: return KeyCode::ArrowUp;
    case SDL_SCANCODE_LEFT: return KeyCode::ArrowLeft;
    case SDL_SCANCODE_RIGHT: return KeyCode::ArrowRight;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_F5: return KeyCode::F5;
    case SDL_SCANCODE_F9: return KeyCode::F9;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_LALT: return KeyCode::AltLeft;
    case SDL_SCANCODE_RALT: return KeyCode::AltRight;
    default: return KeyCode::Other;
  }
}

namespace {

// Only the window changes listed here become events; every other window event gives nothing.
std::optional<Event> translate_window_event(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: return CloseRequested{};
    // Sent for every change of size, whoever made it.
    case SDL_WINDOWEVENT_SIZE_CHANGED: return Resized{};
    // The event carries no values, so the handler has to query the new scale itself.
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return ScaleFactorChanged{};
    case SDL_WINDOWEVENT_FOCUS_LOST: return FocusLost{};
    case SDL_WINDOWEVENT_FOCUS_GAINED: return FocusGained{};
    case SDL_WINDOWEVENT_LEAVE: return PointerLeft{};
    case SDL_WINDOWEVENT_EXPOSED: return Exposed{};
    default: return std::nullopt;
  }
}

MouseButton button_of(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return MouseButton::Other;
  }
}

}  // namespace

std::optional<Event> translate_event(const SDL_Event& e) {
  switch (e.type) {
    // Also what SDL sends on SIGINT and SIGTERM.
    case SDL_QUIT: return CloseRequested{};
    case SDL_WINDOWEVENT: return translate_window_event(e.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<KeyCode> key = key_code_for(e.key.keysym.scancode);
      // A key SDL could not identify produces no event at all, not even Other.
      if (!key) return std::nullopt;
      // repeat is nonzero only for auto-repeated key-downs; a key-up always gives pressed false.
      return KeyInput{*key, e.type == SDL_KEYDOWN, e.key.repeat != 0};
    }
    // SDL reports motion in whole pixels; the values are widened to double for PointerMoved.
    case SDL_MOUSEMOTION: return PointerMoved{double(e.motion.x), double(e.motion.y)};
    case SDL_MOUSEWHEEL: {
      // preciseY keeps fractional wheel steps. Horizontal scrolling is not read.
      const double lines = e.wheel.preciseY;
      // Flipped devices report inverted values, so negating them restores the sign the game
      // expects: preciseY 1.0 with SDL_MOUSEWHEEL_FLIPPED gives -1.0 lines.
      return WheelScrolled{e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -lines : lines};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return MouseButtonInput{button_of(e.button.button), e.type == SDL_MOUSEBUTTONDOWN};
    default: return std::nullopt;
  }
}

}  // namespace ossivane::platform
