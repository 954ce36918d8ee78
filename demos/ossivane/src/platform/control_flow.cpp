/*
 * Rounding up means 1.2 ms left gives a 2 ms sleep, never 1.
 */
#include "platform/control_flow.hpp"

#include <chrono>
#include <climits>

namespace ossivane::platform {

int wait_timeout_ms(Instant now, Instant until) {
  if (until <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace ossivane::platform
