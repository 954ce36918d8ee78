// The wall clock, in the units the save file's time is computed from: 100-nanosecond
// intervals since 1601-01-01 UTC. Tests replace it with a fixed value.
#pragma once

#include <cstdint>
#include <optional>

namespace ossivane::platform {

// 100 ns intervals between 1601-01-01 and 1970-01-01 UTC.
inline constexpr std::uint64_t kUnixEpochIn100ns = 116444736000000000ULL;

// The current wall clock time (or the fake one while a FakeWallClock lives).
std::uint64_t wall_clock_100ns();

// Whole seconds since 1970-01-01 UTC, rounded down; 0 for a clock set before 1970.
std::uint64_t unix_seconds_from_100ns(std::uint64_t t);

// Makes wall_clock_100ns() answer `t` until the guard ends.
class FakeWallClock {
 public:
  explicit FakeWallClock(std::uint64_t t);
  ~FakeWallClock();
  FakeWallClock(const FakeWallClock&) = delete;
  FakeWallClock& operator=(const FakeWallClock&) = delete;

 private:
  std::optional<std::uint64_t> saved_;
};

}  // namespace ossivane::platform
