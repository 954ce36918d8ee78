// The event loop and the window on SDL's dummy driver: what the handler is given and in which
// order, how the loop sleeps, and the window's surface across size changes.
#include "platform/event_loop.hpp"

#include <SDL.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/video_session.hpp"
#include "support/loop_watchdog.hpp"
#include "support/child_process.hpp"
#include "support/sdl_dummy.hpp"

namespace ossivane::platform {
namespace {

using namespace std::chrono_literals;
using ossivane::testing::DummyVideo;
using ossivane::testing::EnvVar;

// The table is indexed by the variant's alternative number, so the names must follow the order of
// Event's alternatives; the static_assert stops compilation whenever the count of names and
// alternatives differ.
const char* name_of(const Event& e) {
  static constexpr const char* kNames[] = {
      "Resumed",     "CloseRequested", "Resized",     "ScaleFactorChanged", "FocusLost",
      "FocusGained", "KeyInput",       "PointerMoved", "PointerLeft",       "WheelScrolled",
      "MouseButtonInput", "Exposed",   "RedrawRequested", "AboutToWait"};
  static_assert(std::size(kNames) == std::variant_size_v<Event>);
  return kNames[e.index()];
}

// ASSERT_EQ in a void helper returns only from the helper, so a failed push is recorded as a fatal
// failure but the calling test goes on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Only the type, pressed state and scancode are set; every other field, repeat included, stays
// zero from the value-initialisation.
void push_key(SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  push(e);
}

// Runs the loop with a handler that records every event and then does `then`, under a
// watchdog whose close request ends the loop.
struct Recorder {
  // Names of the delivered events in the order the handler received them.
  std::vector<std::string> seen;
  // Optional follow-up for each event; when empty, every event gets an empty Status and the loop
  // never exits on its own.
  std::function<common::Status(const Event&, EventLoop&)> then;

  // The watchdog check comes before the recording, so an event that arrives after it fired ends
  // the loop without appearing in seen. The loop's own Status is returned unchanged.
  common::Status run(EventLoop& loop) {
    const ossivane::testing::LoopWatchdog watchdog;
    const common::Status s = loop.run([&](const Event& e, EventLoop& l) -> common::Status {
      if (watchdog.fired()) {
        l.exit();
        return {};
      }
      seen.emplace_back(name_of(e));
      return then ? then(e, l) : common::Status{};
    });
    // If the watchdog fired, the failure lists what did arrive, for example "seen so far: Resumed,
    // AboutToWait".
    watchdog.expect_not_fired("the events the test expects; seen so far: " + fmt::format("{}", fmt::join(seen, ", ")));
    return s;
  }
  // For example, seen {"Resumed", "AboutToWait", "AboutToWait"} and the name "AboutToWait" give 2.
  int count(std::string_view name) const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), name));
  }
};

// Each TEST_F gets a fresh DummyVideo member, built before the test body and destroyed after it.
class EventLoopTest : public ::testing::Test {
 protected:
  DummyVideo video_;
};

TEST(VideoDriver, NoDisplayIsAnErrorUnlessADriverIsNamed) {
  EnvVar display("DISPLAY", std::nullopt);
  EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
  {
    // The inner braces end this unset driver variable before the loop below sets it.
    EnvVar driver("SDL_VIDEODRIVER", std::nullopt);
    common::Result<EventLoop> loop = EventLoop::create();
    if (loop) {
      // Only a real display device (a console's KMS) may stand in for a window system.
      EXPECT_NE(loop->video_driver(), "offscreen");
      EXPECT_NE(loop->video_driver(), "dummy");
    } else {
      EXPECT_EQ(loop.error().message(), "no hay pantalla");
      EXPECT_EQ(loop.error().chain().size(), 2u);
    }
  }
  for (const char* named : {"dummy", "offscreen"}) {
    EnvVar driver("SDL_VIDEODRIVER", named);
    common::Result<EventLoop> loop = EventLoop::create();
    ASSERT_TRUE(loop) << loop.error().one_line();
    EXPECT_EQ(loop->video_driver(), named);
  }
}

// Read while the session the test started is alive: SDL_Quit clears every hint, and a running
// session is handed out again without setting it.
TEST(VideoDriver, SdlsPlainFramebufferUnlessThePlayersVariableSaysOtherwise) {
  DummyVideo video;
  // An unset variable expects the hint "0"; "1" is passed through as "1".
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::nullopt, "0"},
      {"1", "1"},
  };
  for (const auto& [players, expected] : cases) {
    SCOPED_TRACE(players.value_or("unset"));
    EnvVar variable("SDL_FRAMEBUFFER_ACCELERATION", players);
    // A fresh session has to start in every iteration, since it is the start that reads the
    // variable; the session from the previous iteration ended when it went out of scope.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a session is still running; start would reuse it";
    const common::Result<std::shared_ptr<VideoSession>> session = VideoSession::start();
    ASSERT_TRUE(session) << session.error().one_line();
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, expected);
  }
}

// Resumed comes first, then the queued events in push order with the text input dropped, then one
// AboutToWait, at which the handler exits.
TEST_F(EventLoopTest, ResumesFirstThenTheQueueThenOneIdlePoint) {
  EventLoop loop = EventLoop::create().value();
  push_key(SDL_SCANCODE_DOWN);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  push(motion);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;  // not the game's: not handed over
  push(text);
  Recorder r;
  r.then = [](const Event& e, EventLoop& l) -> common::Status {
    if (std::holds_alternative<AboutToWait>(e)) l.exit();
    return {};
  };
  ASSERT_TRUE(r.run(loop));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "KeyInput", "PointerMoved", "AboutToWait"}));
}

// Two requests made at the first idle point give a single RedrawRequested before the second idle
// point, even though that idle point set a wait with no deadline.
TEST_F(EventLoopTest, ARequestedRedrawComesOnceBeforeTheNextIdlePointWithoutSleeping) {
  EventLoop loop = EventLoop::create().value();
  int idle = 0;
  Recorder r;
  r.then = [&](const Event& e, EventLoop& l) -> common::Status {
    if (!std::holds_alternative<AboutToWait>(e)) return {};
    // The first idle point asks for the redraw; the second ends the run.
    if (++idle == 1) {
      l.request_redraw();
      l.request_redraw();
      l.set_control_flow(ControlFlow::wait());  // would sleep for ever but for the redraw
    } else {
      l.exit();
    }
    return {};
  };
  ASSERT_TRUE(r.run(loop));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "AboutToWait", "RedrawRequested", "AboutToWait"}));
}

TEST_F(EventLoopTest, WaitSleepsUntilTheNextEvent) {
  EventLoop loop = EventLoop::create().value();
  // The callback runs after 60 ms and pushes SDL_QUIT, which arrives as CloseRequested; returning
  // 0 cancels the timer so it fires only once.
  const SDL_TimerID timer = SDL_AddTimer(
      60,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  Recorder r;
  // Wait is set at every idle point, so a second AboutToWait before the close would mean the loop
  // woke without an event.
  r.then = [](const Event& e, EventLoop& l) -> common::Status {
    if (std::holds_alternative<AboutToWait>(e)) l.set_control_flow(ControlFlow::wait());
    if (std::holds_alternative<CloseRequested>(e)) l.exit();
    return {};
  };
  ASSERT_TRUE(r.run(loop));
  // A loop that did not sleep would have passed many idle points before the timer fired.
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "AboutToWait", "CloseRequested"}));
}

// A deadline 30 ms ahead must wake the loop with no event, giving a second idle point; a deadline
// 1 s in the past must not sleep. Both give the same sequence.
TEST_F(EventLoopTest, WaitUntilWakesWithoutAnEventAndAPastInstantDoesNotSleep) {
  const std::pair<std::chrono::milliseconds, const char*> waits[] = {{30ms, "ahead"},
                                                                     {-1000ms, "past"}};
  for (const auto& [offset, what] : waits) {
    SCOPED_TRACE(what);
    EventLoop loop = EventLoop::create().value();
    int idle = 0;
    Recorder r;
    r.then = [&, offset = offset](const Event& e, EventLoop& l) -> common::Status {
      if (!std::holds_alternative<AboutToWait>(e)) return {};
      if (++idle == 1) {
        // The deadline is measured from the moment of the first idle point, not from the loop's
        // creation.
        l.set_control_flow(ControlFlow::wait_until(monotonic_now() + offset));
      } else {
        l.exit();
      }
      return {};
    };
    ASSERT_TRUE(r.run(loop));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "AboutToWait", "AboutToWait"}));
  }
}

// Two keys are queued, and exit() inside the first KeyInput means the second is never delivered. A
// second loop's handler fails on Resumed, and its run returns that error with nothing delivered
// after it.
TEST_F(EventLoopTest, ExitStopsTheDeliveryAtOnceAndAnErrorEndsTheRun) {
  EventLoop loop = EventLoop::create().value();
  push_key(SDL_SCANCODE_ESCAPE);
  push_key(SDL_SCANCODE_DOWN);
  Recorder r;
  r.then = [](const Event& e, EventLoop& l) -> common::Status {
    if (std::holds_alternative<KeyInput>(e)) l.exit();
    return {};
  };
  ASSERT_TRUE(r.run(loop));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "KeyInput"}));

  EventLoop again = EventLoop::create().value();
  Recorder failing;
  failing.then = [](const Event&, EventLoop&) -> common::Status {
    return common::fail("window");
  };
  const common::Status status = failing.run(again);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "window");
  EXPECT_EQ(failing.seen, (std::vector<std::string>{"Resumed"}));
}

TEST_F(EventLoopTest, SigtermIsACloseRequest) {
  EventLoop loop = EventLoop::create().value();
  // Passing nullptr as the new action only reads the handler that is installed now.
  struct sigaction installed{};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &installed), 0);
  // Without SDL's handler the signal would end this test program.
  ASSERT_NE(installed.sa_handler, SIG_DFL);
  // The signal is raised before the run, so the close request is already waiting when the loop
  // starts.
  ASSERT_EQ(::raise(SIGTERM), 0);
  Recorder r;
  r.then = [](const Event& e, EventLoop& l) -> common::Status {
    // Exiting at AboutToWait as well ends a run in which no close request came, so the sequence
    // check fails instead of the test waiting for the watchdog.
    if (std::holds_alternative<CloseRequested>(e) || std::holds_alternative<AboutToWait>(e)) {
      l.exit();
    }
    return {};
  };
  ASSERT_TRUE(r.run(loop));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Resumed", "CloseRequested"}));
}

// The minimum of 640x360 and resizability are the attributes the window tests read back; the title
// holds a non-ASCII character.
WindowAttributes attributes(std::uint32_t w, std::uint32_t h) {
  WindowAttributes a;
  a.title = "Título de prueba";
  a.size = {w, h};
  a.min_size = {640, 360};
  a.resizable = true;
  return a;
}

TEST_F(EventLoopTest, TheWindowHasItsAttributes) {
  EventLoop loop = EventLoop::create().value();
  // A 2x2 icon, and one whose pixels are too few: neither stops the window.
  const std::vector<std::uint8_t> icon(2 * 2 * 4, 0x80);
  for (const WindowIcon& i : {WindowIcon{icon, 2, 2}, WindowIcon{icon, 256, 256}}) {
    WindowAttributes a = attributes(1920, 1080);
    a.icon = i;
    const std::shared_ptr<GameWindow> w = loop.create_window(a).value();
    SDL_Window* sdl = SDL_GetWindowFromID(w->id());
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Título de prueba");
    int mw = 0;
    int mh = 0;
    SDL_GetWindowMinimumSize(sdl, &mw, &mh);
    EXPECT_EQ(mw, 640);
    EXPECT_EQ(mh, 360);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    // The test expects the window to be created without the high-DPI flag.
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_EQ(w->inner_size(), (PixelSize{1920, 1080}));
  }
}

TEST_F(EventLoopTest, TheSurfaceFollowsEverySizeChange) {
  EventLoop loop = EventLoop::create().value();
  const std::shared_ptr<GameWindow> w = loop.create_window(attributes(1920, 1080)).value();
  SDL_Window* sdl = SDL_GetWindowFromID(w->id());
  PixelSize painted;
  // Each painter records the size it was offered and fills only when the span holds exactly
  // width*height pixels, returning false otherwise.
  const auto paint = [&](std::uint32_t colour) {
    return [&painted, colour](std::span<std::uint32_t> px, std::uint32_t pw, std::uint32_t ph) {
      painted = {pw, ph};
      if (px.size() != std::size_t{pw} * ph) return false;
      std::fill(px.begin(), px.end(), colour);
      return true;
    };
  };
  // Before any present there is nothing to show again.
  EXPECT_FALSE(w->show_again()) << "nothing was presented yet";
  ASSERT_EQ(w->present(paint(0xFF102030)), PresentResult::shown);
  EXPECT_EQ(painted, (PixelSize{1920, 1080}));
  EXPECT_TRUE(w->show_again());

  // The sizes are narrower than, equal to the minimum of, and wider than the original window; at
  // 2000x600 the read-back must hold 1200000 pixels.
  for (const PixelSize size : {PixelSize{960, 1080}, PixelSize{640, 360}, PixelSize{2000, 600}}) {
    SDL_SetWindowSize(sdl, static_cast<int>(size.width), static_cast<int>(size.height));
    EXPECT_EQ(w->inner_size(), size);
    EXPECT_FALSE(w->show_again()) << "the presented surface is gone with the old size";
    ASSERT_EQ(w->present(paint(0xFF405060)), PresentResult::shown);
    EXPECT_EQ(painted, size);
    EXPECT_TRUE(w->show_again());
    // The first and last pixels must both carry the new colour, so the whole resized surface was
    // painted.
    const std::vector<std::uint32_t> back = w->surface_pixels();
    ASSERT_EQ(back.size(), std::size_t{size.width} * size.height);
    EXPECT_EQ(back.front(), 0xFF405060u);
    EXPECT_EQ(back.back(), 0xFF405060u);
  }
  // A painter that returns false gives rejected instead of shown.
  EXPECT_EQ(w->present([](std::span<std::uint32_t>, std::uint32_t, std::uint32_t) { return false; }),
            PresentResult::rejected);
}

// While hidden, the window reports a size of 0x0 and is not presentable; after SDL_ShowWindow it
// reports 800x600 again.
TEST_F(EventLoopTest, AHiddenWindowHasNothingToPresentIn) {
  EventLoop loop = EventLoop::create().value();
  const std::shared_ptr<GameWindow> w = loop.create_window(attributes(800, 600)).value();
  SDL_Window* sdl = SDL_GetWindowFromID(w->id());
  EXPECT_TRUE(w->presentable());
  SDL_HideWindow(sdl);
  EXPECT_EQ(w->inner_size(), (PixelSize{0, 0}));
  EXPECT_FALSE(w->presentable());
  SDL_ShowWindow(sdl);
  EXPECT_EQ(w->inner_size(), (PixelSize{800, 600}));
  EXPECT_TRUE(w->presentable());
}

// The window outlives its loop and keeps the video subsystem up; only dropping the window ends it.
TEST_F(EventLoopTest, AWindowKeepsSdlRunningAfterItsLoopIsGone) {
  std::shared_ptr<GameWindow> w;
  {
    EventLoop loop = EventLoop::create().value();
    w = loop.create_window(attributes(800, 600)).value();
  }
  // The session ends with its last holder; until then the window stays usable.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), static_cast<Uint32>(SDL_INIT_VIDEO));
  EXPECT_EQ(w->inner_size(), (PixelSize{800, 600}));
  w.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// The game's end: its loop and window go, SDL stays up for the process's exit. In a child, so
// that the session kept does not reach the next test.
TEST(VideoDriver, AGameOverKeepsSdlUpUntilTheProcessEnds) {
  // SDL must be down in this process before the child starts, and it must still be down after the
  // child is gone.
  DummyVideo video;
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // The body runs in a child process, which reports back the string it returns.
  const auto report = testing::report_from_child([] {
    {
      EventLoop loop = EventLoop::create().value();
      std::shared_ptr<GameWindow> w = loop.create_window(attributes(800, 600)).value();
      w.reset();
      // Called after the window is dropped; the child then reports "running" even though its loop
      // has been destroyed.
      loop.keep_video_until_exit();
    }
    return std::string(SDL_WasInit(SDL_INIT_VIDEO) ? "running" : "shut down");
  });
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(*report, "running");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace ossivane::platform
