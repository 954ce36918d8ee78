/*
 * Tests the platform's monotonic clock. Successive monotonic_now readings must never decrease. A
 * FakeMonotonicClock takes over monotonic_now while it lives, and fakes nest: the innermost one
 * answers, and when it ends the one around it answers again, then the steady clock once none is
 * left. seconds_between turns a span into float seconds, and any negative span gives 0.
 */
#include "platform/monotonic_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace ossivane::platform {
namespace {

using namespace std::chrono_literals;

TEST(MonotonicClock, SteadyNeverGoesBack) {
  Instant last = monotonic_now();
  for (int i = 0; i < 10000; ++i) {
    const Instant t = monotonic_now();
    ASSERT_GE(t, last);
    last = t;
  }
}

TEST(MonotonicClock, FakeAnswersUntilItEnds) {
  const Instant before = monotonic_now();
  {
    FakeMonotonicClock outer(Instant{} + 5s);
    EXPECT_EQ(monotonic_now(), Instant{} + 5s);
    EXPECT_EQ(monotonic_now(), Instant{} + 5s);  // a fake clock stands still
    outer.advance(1500ms);
    EXPECT_EQ(monotonic_now(), Instant{} + 6500ms);
    {
      FakeMonotonicClock inner(Instant{} + 1s);
      EXPECT_EQ(monotonic_now(), Instant{} + 1s);
      inner.set(Instant{} + 2s);
      EXPECT_EQ(inner.now(), Instant{} + 2s);
    }
    EXPECT_EQ(monotonic_now(), Instant{} + 6500ms);  // the outer fake again
  }
  const Instant after = monotonic_now();
  EXPECT_GE(after, before);  // the steady clock again, not the fake's 6.5 s
}

// The float results are compared exactly; any negative span, from 1 ns to 10 s, gives 0.
TEST(MonotonicClock, SecondsBetween) {
  struct Case {
    std::chrono::nanoseconds span;
    float seconds;
  };
  const Case cases[] = {
      {0ns, 0.0f},
      {1ns, 1e-9f},
      {250ms, 0.25f},
      {3500ms, 3.5f},
      {-1ns, 0.0f},  // the end before the start
      {-10s, 0.0f},
      {2h + 250ms, 7200.25f},
      {100000s + 500ms, 100000.5f},
  };
  // Every span is added to the same start, which lies 1000 h after the clock's zero.
  const Instant from = Instant{} + 1000h;
  for (const Case& c : cases) {
    EXPECT_EQ(seconds_between(from, from + c.span), c.seconds) << c.span.count() << " ns";
  }
}

}  // namespace
}  // namespace ossivane::platform
