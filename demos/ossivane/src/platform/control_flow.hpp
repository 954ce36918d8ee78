// How long the event loop may sleep once its queue is drained.
#pragma once

#include <cstdint>

#include "platform/monotonic_clock.hpp"

namespace ossivane::platform {

struct ControlFlow {
  enum class Kind : std::uint8_t {
    Wait,       // until the next event
    WaitUntil,  // until the next event or `until`, whichever comes first
  };
  Kind kind = Kind::Wait;
  Instant until{};

  static ControlFlow wait() { return {}; }
  static ControlFlow wait_until(Instant t) { return {Kind::WaitUntil, t}; }
  bool operator==(const ControlFlow&) const = default;
};

// The sleep in whole milliseconds for a wait until `until`, read at `now`: rounded up, so the
// loop never wakes before the instant and finds itself with a zero wait to spin on; 0 once the
// instant has passed; at most INT_MAX.
int wait_timeout_ms(Instant now, Instant until);

}  // namespace ossivane::platform
