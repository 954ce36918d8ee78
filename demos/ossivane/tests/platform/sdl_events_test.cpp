// SDL's events and scancodes in the game's terms, and the sleep of a timed wait.
#include "platform/sdl_events.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "platform/control_flow.hpp"

namespace ossivane::platform {
namespace {

using namespace std::chrono_literals;

// Only the listed keys map to their own code; any other real key becomes Other, and
// SDL_SCANCODE_UNKNOWN gives no code at all.
TEST(KeyCodeFor, NamesTheBoundKeysAndNothingElse) {
  const std::pair<SDL_Scancode, std::optional<KeyCode>> cases[] = {
      {SDL_SCANCODE_R, KeyCode::KeyR},
      {SDL_SCANCODE_RETURN, KeyCode::Enter},
      {SDL_SCANCODE_KP_ENTER, KeyCode::Other},  // only the main Enter key
      {SDL_SCANCODE_RETURN2, KeyCode::Other},
      {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_DOWN, KeyCode::ArrowDown},
      {SDL_SCANCODE_UP, KeyCode::ArrowUp},
      {SDL_SCANCODE_LEFT, KeyCode::ArrowLeft},
      {SDL_SCANCODE_RIGHT, KeyCode::ArrowRight},
      {SDL_SCANCODE_KP_2, KeyCode::Other},  // the keypad's arrows are other keys
      {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
      {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
      {SDL_SCANCODE_F5, KeyCode::F5},
      {SDL_SCANCODE_F9, KeyCode::F9},
      {SDL_SCANCODE_F6, KeyCode::Other},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDL_SCANCODE_LALT, KeyCode::AltLeft},
      {SDL_SCANCODE_RALT, KeyCode::AltRight},
      {SDL_SCANCODE_LCTRL, KeyCode::Other},
      {SDL_SCANCODE_A, KeyCode::Other},
      {SDL_SCANCODE_UNKNOWN, std::nullopt},
  };
  for (const auto& [scancode, expected] : cases) {
    EXPECT_EQ(key_code_for(scancode), expected) << SDL_GetScancodeName(scancode);
  }
}

// Both data fields default to zero for the kinds that carry no size or display.
SDL_Event window_event(Uint8 kind, Sint32 data1 = 0, Sint32 data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  // The pressed state follows the type, so a key-up is always released.
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  // The key code follows the layout; only the scancode may decide.
  e.key.keysym.sym = SDLK_q;
  return e;
}

SDL_Event wheel_event(float precise_y, Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The vertical axis is read from the fractional preciseY, while y carries only the whole part.
  // Both horizontal fields are 3, so a translation that read the wrong axis would show.
  e.wheel.y = y;
  e.wheel.preciseY = precise_y;
  e.wheel.preciseX = 3;
  e.wheel.x = 3;
  e.wheel.direction = direction;
  return e;
}

SDL_Event button_event(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = 10;
  e.button.y = 20;
  return e;
}

SDL_Event motion_event(Sint32 x, Sint32 y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  // The relative motion is non-zero, so the expected PointerMoved values must come from the
  // absolute position.
  e.motion.xrel = 5;
  return e;
}

SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// The check compares presence first, then the alternative, then the whole value, so a wrong
// alternative is reported on its own. For the wheel, 1.5 with FLIPPED must give -1.5.
TEST(TranslateEvent, Table) {
  struct Case {
    const char* what;
    SDL_Event in;
    std::optional<Event> out;
  };
  const Case cases[] = {
      {"quit (also SIGINT and SIGTERM)", plain(SDL_QUIT), CloseRequested{}},
      {"close button", window_event(SDL_WINDOWEVENT_CLOSE), CloseRequested{}},
      {"size changed", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), Resized{}},
      // The size change that follows a resize is the one read; the resize alone is not.
      {"resized", window_event(SDL_WINDOWEVENT_RESIZED, 800, 600), std::nullopt},
      {"display changed", window_event(SDL_WINDOWEVENT_DISPLAY_CHANGED, 1), ScaleFactorChanged{}},
      {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST), FocusLost{}},
      {"focus gained", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), FocusGained{}},
      {"pointer left", window_event(SDL_WINDOWEVENT_LEAVE), PointerLeft{}},
      {"pointer entered", window_event(SDL_WINDOWEVENT_ENTER), std::nullopt},
      {"exposed", window_event(SDL_WINDOWEVENT_EXPOSED), Exposed{}},
      {"shown", window_event(SDL_WINDOWEVENT_SHOWN), std::nullopt},
      {"key down", key_event(SDL_KEYDOWN, SDL_SCANCODE_DOWN), KeyInput{KeyCode::ArrowDown, true, false}},
      {"key repeat", key_event(SDL_KEYDOWN, SDL_SCANCODE_UP, 1), KeyInput{KeyCode::ArrowUp, true, true}},
      {"key up", key_event(SDL_KEYUP, SDL_SCANCODE_LALT), KeyInput{KeyCode::AltLeft, false, false}},
      {"keypad enter", key_event(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER), KeyInput{KeyCode::Other, true, false}},
      {"a key with no scancode", key_event(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), std::nullopt},
      {"motion", motion_event(480, 270), PointerMoved{480, 270}},
      {"motion outside (captured drag)", motion_event(-4, 2000), PointerMoved{-4, 2000}},
      {"wheel line up", wheel_event(1.0f, 1), WheelScrolled{1.0}},
      {"wheel fraction (touchpad)", wheel_event(0.625f, 0), WheelScrolled{0.625}},
      {"wheel down", wheel_event(-2.0f, -2), WheelScrolled{-2.0}},
      {"wheel flipped", wheel_event(1.5f, 1, SDL_MOUSEWHEEL_FLIPPED), WheelScrolled{-1.5}},
      {"left down", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), MouseButtonInput{MouseButton::Left, true}},
      {"left up", button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), MouseButtonInput{MouseButton::Left, false}},
      {"right up", button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), MouseButtonInput{MouseButton::Right, false}},
      {"middle down", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), MouseButtonInput{MouseButton::Middle, true}},
      {"extra button", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), MouseButtonInput{MouseButton::Other, true}},
      {"text input", plain(SDL_TEXTINPUT), std::nullopt},
      {"user event", plain(SDL_USEREVENT), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Event> got = translate_event(c.in);
    EXPECT_EQ(got.has_value(), c.out.has_value()) << c.what;
    if (got && c.out) {
      EXPECT_EQ(got->index(), c.out->index()) << c.what;
      EXPECT_TRUE(*got == *c.out) << c.what;
    }
  }
}

// Timeouts round up to whole milliseconds: 15.2 ms gives 16 and 999 us gives 1. A deadline that is
// now or past gives 0, and 100 years, about 3.15e12 ms, is capped at INT_MAX.
TEST(WaitTimeout, RoundsUpSoTheLoopNeverWakesEarly) {
  const Instant now = Instant{} + 1h;
  const std::pair<Instant, int> cases[] = {
      {now + 16ms, 16},
      {now + 1ns, 1},  // a truncated 0 would poll until the instant: a spin
      {now + 15ms + 200us, 16},
      {now + 999us, 1},
      {now, 0},
      {now - 5ms, 0},  // already past: no sleep at all
      {now + std::chrono::hours(24 * 365 * 100), INT_MAX},
  };
  for (const auto& [until, ms] : cases) {
    EXPECT_EQ(wait_timeout_ms(now, until), ms)
        << std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count() << " ns";
  }
}

}  // namespace
}  // namespace ossivane::platform
