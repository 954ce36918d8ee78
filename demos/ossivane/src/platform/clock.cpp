/*
 * Reads the real-time clock as 100 ns units since 1601, unless a FakeWallClock has set the
 * process-wide override, which each guard saves on construction and restores on destruction so
 * nested guards unwind in order.
 */
#include "platform/clock.hpp"

#include <time.h>

#include <cstdint>
#include <utility>

namespace ossivane::platform {
namespace {

std::optional<std::uint64_t>& fake_time() {
  static std::optional<std::uint64_t> t;
  return t;
}

}  // namespace

std::uint64_t wall_clock_100ns() {
  if (fake_time()) return *fake_time();
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // Seconds before 1601 cannot be expressed; clamp rather than wrap.
  const __int128 units = static_cast<__int128>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 +
                         static_cast<__int128>(kUnixEpochIn100ns);
  // A clock set before 1601 gives a negative sum and becomes 0; one past the 64-bit range becomes
  // UINT64_MAX.
  if (units < 0) return 0;
  if (units > static_cast<__int128>(UINT64_MAX)) return UINT64_MAX;
  return static_cast<std::uint64_t>(units);
}

std::uint64_t unix_seconds_from_100ns(std::uint64_t t) {
  // Example: kUnixEpochIn100ns + 25000000 gives 2, the half second dropped.
  return t < kUnixEpochIn100ns ? 0 : (t - kUnixEpochIn100ns) / 10000000;
}

FakeWallClock::FakeWallClock(std::uint64_t t) : saved_(std::exchange(fake_time(), t)) {}

FakeWallClock::~FakeWallClock() { fake_time() = saved_; }

}  // namespace ossivane::platform
