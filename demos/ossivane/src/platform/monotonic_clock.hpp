// The monotonic clock every instant of the game reads: animations, the typewriter, the title
// moods and the event loop's wake-ups. Tests fix it with a FakeMonotonicClock.
#pragma once

#include <chrono>
#include <optional>

namespace ossivane::platform {

using Instant = std::chrono::steady_clock::time_point;

// The steady clock, or the fake one while a FakeMonotonicClock lives.
Instant monotonic_now();

// Seconds from `from` to `to` as a 32-bit float (whole seconds plus nanoseconds / 1e9); 0 when
// `to` lies before `from`.
float seconds_between(Instant from, Instant to);

// Makes monotonic_now() answer a time of the test's choosing until the guard ends.
class FakeMonotonicClock {
 public:
  explicit FakeMonotonicClock(Instant start = Instant{} + std::chrono::hours(1));
  ~FakeMonotonicClock();
  FakeMonotonicClock(const FakeMonotonicClock&) = delete;
  FakeMonotonicClock& operator=(const FakeMonotonicClock&) = delete;

  void set(Instant t);
  void advance(std::chrono::nanoseconds d);
  Instant now() const;

 private:
  std::optional<Instant> saved_;
};

}  // namespace ossivane::platform
