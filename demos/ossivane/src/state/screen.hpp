// The screen the game shows; the redraw runs its painter and keys and clicks are routed by it.
#pragma once

#include <cstdint>

namespace ossivane::state {

enum class Screen : std::uint8_t {
  Title = 0,
  Resume = 1,
  Options = 2,
  Gallery = 3,
  Play = 4,
  PrologueEnd = 5,
};

}  // namespace ossivane::state
