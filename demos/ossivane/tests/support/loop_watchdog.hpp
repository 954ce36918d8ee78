// A watchdog for tests that run the event loop: after a real-clock limit it pushes a close
// request, which wakes a loop asleep in SDL's wait as well, and the test's handler ends the loop
// on it. The test then fails saying what it was waiting for, in seconds rather than at ctest's
// timeout.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace ossivane::testing {

// Long enough for any loop test on a busy machine under the sanitizers.
inline constexpr std::chrono::milliseconds kLoopLimit{30000};

class LoopWatchdog {
 public:
  explicit LoopWatchdog(std::chrono::milliseconds limit = kLoopLimit) : limit_(limit) {
    id_ = SDL_AddTimer(static_cast<Uint32>(limit.count()), &LoopWatchdog::fire, this);
    EXPECT_NE(id_, 0) << "no watchdog timer: " << SDL_GetError();
  }
  ~LoopWatchdog() {
    // Removed before SDL goes; a callback already running finishes first.
    if (id_ != 0) SDL_RemoveTimer(id_);
  }
  LoopWatchdog(const LoopWatchdog&) = delete;
  LoopWatchdog& operator=(const LoopWatchdog&) = delete;

  bool fired() const { return fired_.load(); }

  // Fails the test when the watchdog ended the loop.
  void expect_not_fired(const std::string& waiting_for) const {
    EXPECT_FALSE(fired()) << "the loop was stopped by its watchdog after "
                          << limit_.count() << " ms, still waiting for " << waiting_for;
  }

 private:
  static Uint32 fire(Uint32, void* self) {
    static_cast<LoopWatchdog*>(self)->fired_.store(true);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
  }

  std::chrono::milliseconds limit_;
  SDL_TimerID id_ = 0;
  std::atomic<bool> fired_{false};
};

}  // namespace ossivane::testing
