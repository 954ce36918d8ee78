// Physical keys by their UI Events code names. Only the keys the game reads have a name of their
// own; every other physical key is Other (it still counts as a key press).
#pragma once

#include <cstdint>

namespace ossivane::platform {

enum class KeyCode : std::uint8_t {
  Other,
  KeyR,
  Enter,  // the main Enter key; the keypad's is Other
  Space,
  ArrowDown,
  ArrowUp,
  ArrowLeft,
  ArrowRight,
  PageDown,
  PageUp,
  F5,
  F9,
  Escape,
  AltLeft,
  AltRight,
};

}  // namespace ossivane::platform
