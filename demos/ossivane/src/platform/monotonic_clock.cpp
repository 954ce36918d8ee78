/*
 * Serves steady_clock time unless a FakeMonotonicClock has set the process-wide override; each
 * guard saves the previous override and restores it on destruction, so guards nest.
 */
#include "platform/monotonic_clock.hpp"

#include <utility>

namespace ossivane::platform {
namespace {

std::optional<Instant>& fake_now() {
  static std::optional<Instant> t;
  return t;
}

}  // namespace

Instant monotonic_now() {
  if (fake_now()) return *fake_now();
  return std::chrono::steady_clock::now();
}

float seconds_between(Instant from, Instant to) {
  if (to <= from) return 0.0f;
  const auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
  // Whole seconds and the remainder are converted separately; for example 2500000000 ns gives 2 +
  // 0.5 = 2.5.
  return static_cast<float>(d / 1000000000) + static_cast<float>(d % 1000000000) / 1e9f;
}

FakeMonotonicClock::FakeMonotonicClock(Instant start)
    : saved_(std::exchange(fake_now(), start)) {}

FakeMonotonicClock::~FakeMonotonicClock() { fake_now() = saved_; }

void FakeMonotonicClock::set(Instant t) { fake_now() = t; }

// Dereferences the override, which this guard's constructor set.
void FakeMonotonicClock::advance(std::chrono::nanoseconds d) { *fake_now() += d; }

Instant FakeMonotonicClock::now() const { return *fake_now(); }

}  // namespace ossivane::platform
