// The windowed game's loop on SDL's dummy driver: events pushed into SDL's queue reach the
// App and the routing hooks, the frame is letterboxed into the window's surface, and an idle
// screen is painted once and then left alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/event_handler.hpp"
#include "app/open_gallery.hpp"
#include "app/present_window.hpp"
#include "app/windowed_game.hpp"
#include "input_fixture.hpp"
#include "platform/event_loop.hpp"
#include "screens/gallery_geometry.hpp"
#include "screens/options_screen.hpp"
#include "screens/title_mood.hpp"
#include "support/look.hpp"
#include "support/loop_watchdog.hpp"
#include "support/sdl_dummy.hpp"

namespace ossivane::app {
namespace {

using namespace std::chrono_literals;
using platform::ControlFlow;
using platform::Event;
using platform::EventLoop;
using state::App;
using state::Screen;

constexpr std::uint32_t kLeft = 0xFFC03030;
constexpr std::uint32_t kRight = 0xFF3060C0;

// A frame whose left and right halves differ, so a shifted or mirrored copy shows.
App app_with_frame() {
  App app;
  app.frame = pixels::FrameBuffer(1920, 1080, kLeft);
  for (std::size_t y = 0; y < 1080; ++y) {
    std::fill_n(app.frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * 1920 + 960), 960, kRight);
  }
  return app;
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void push_window_event(const App& app, Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.windowID = app.window ? app.window->id() : 0;
  push(e);
}

void push_key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  push(e);
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

SDL_Window* sdl_window(const App& app) { return SDL_GetWindowFromID(app.window->id()); }

// The App, its loop and a record of the hooks; `after` runs after each event is handled.
struct Game {
  ossivane::testing::DummyVideo video;
  EventLoop loop = EventLoop::create().value();
  App app = app_with_frame();
  std::vector<std::string> log;
  int paints = 0;
  int idle_points = 0;
  std::function<void(const Event&)> after;
  std::function<void(App&)> paint_extra;

  EventHooks hooks() {
    EventHooks h;
    h.paint = [this](App& a) {
      ++paints;
      if (paint_extra) paint_extra(a);
    };
    h.key = [this](App&, platform::KeyCode k) { log.push_back("key " + std::to_string(int(k))); };
    h.click = [this](App&, std::int32_t x, std::int32_t y) {
      log.push_back("click " + std::to_string(x) + "," + std::to_string(y));
    };
    h.wheel_step = [this](App&, int s) { log.push_back("wheel " + std::to_string(s)); };
    h.start_new_instance = []() -> common::Status { return common::fail("no en las pruebas"); };
    return h;
  }

  // Under a watchdog: its close request ends the loop through handle_event.
  common::Status run(const std::string& waiting_for = "the test's quit") {
    const EventHooks h = hooks();
    const ossivane::testing::LoopWatchdog watchdog;
    const common::Status s = loop.run([&](const Event& e, EventLoop& l) -> common::Status {
      TRY(handle_event(app, e, l, h));
      if (std::holds_alternative<platform::AboutToWait>(e)) ++idle_points;
      if (after && !watchdog.fired()) after(e);
      return {};
    });
    watchdog.expect_not_fired(waiting_for + " (" + std::to_string(paints) + " paints, " +
                              std::to_string(idle_points) + " idle points)");
    return s;
  }
};

// Writes what the window shows, for a person to look at.
void look_at(platform::GameWindow& w, const std::string& name) {
  const platform::PixelSize size = w.inner_size();
  pixels::FrameBuffer shown(size.width, size.height, 0);
  shown.pixels = w.surface_pixels();
  EXPECT_FALSE(ossivane::testing::write_look(shown, name).empty());
}

TEST(PresentToWindow, LetterboxesTheFrameIntoTheSurface) {
  struct Case {
    platform::PixelSize window;
    std::uint32_t x, y, w, h;  // where the frame lands
  };
  const Case cases[] = {
      {{960, 1080}, 0, 270, 960, 540},
      {{800, 600}, 0, 75, 800, 450},
      {{2000, 600}, 466, 0, 1067, 600},
      {{1920, 1080}, 0, 0, 1920, 1080},
  };
  ossivane::testing::DummyVideo video;
  EventLoop loop = EventLoop::create().value();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
    App app = app_with_frame();
    platform::WindowAttributes a = game_window_attributes(nullptr);
    a.size = c.window;
    app.window = loop.create_window(a).value();
    ASSERT_EQ(present_to_window(app), PresentOutcome::presented);
    look_at(*app.window, "letterbox_" + std::to_string(c.window.width) + "x" +
                             std::to_string(c.window.height));

    const std::vector<std::uint32_t> px = app.window->surface_pixels();
    ASSERT_EQ(px.size(), std::size_t{c.window.width} * c.window.height);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return px[std::size_t{y} * c.window.width + x]; };
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < c.window.height; ++y) {
      for (std::uint32_t x = 0; x < c.window.width; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        const std::uint32_t p = at(x, y);
        if (!inside) {
          wrong += p != kLetterboxFill;
        } else if (x < c.x + c.w / 2 - 2) {
          wrong += p != kLeft;
        } else if (x > c.x + c.w / 2 + 1) {
          wrong += p != kRight;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    // The presenter's tables are kept for the next frame of the same size.
    const std::uint64_t builds = app.present_cache.builds;
    ASSERT_EQ(present_to_window(app), PresentOutcome::presented);
    EXPECT_EQ(app.present_cache.builds, builds);
  }
}

TEST(PresentToWindow, NothingToPresentInWhileHidden) {
  ossivane::testing::DummyVideo video;
  EventLoop loop = EventLoop::create().value();
  App app = app_with_frame();
  EXPECT_EQ(present_to_window(app), PresentOutcome::no_window);
  app.window = loop.create_window(game_window_attributes(nullptr)).value();
  SDL_HideWindow(sdl_window(app));
  EXPECT_EQ(present_to_window(app), PresentOutcome::unpresentable);
  // A frame the presenter cannot use.
  SDL_ShowWindow(sdl_window(app));
  app.frame.pixels.resize(100);
  EXPECT_EQ(present_to_window(app), PresentOutcome::invalid);
}

TEST(WindowLoop, AnIdleScreenIsPaintedOnceAndExposesShowItAgainWithoutARepaint) {
  Game g;
  g.app.screen = Screen::Options;
  std::vector<ControlFlow> flows;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e)) return;
    flows.push_back(g.loop.control_flow());
    // Window events that change nothing, and one last close.
    if (g.idle_points < 6) {
      push_window_event(g.app, g.idle_points % 2 ? SDL_WINDOWEVENT_EXPOSED : SDL_WINDOWEVENT_FOCUS_GAINED);
    } else {
      push_quit();
    }
  };
  ASSERT_TRUE(g.run());
  EXPECT_EQ(g.paints, 1);
  EXPECT_EQ(g.idle_points, 6);
  for (const ControlFlow& f : flows) EXPECT_EQ(f, ControlFlow::wait());
  EXPECT_FALSE(g.app.dirty);
  ASSERT_TRUE(g.app.window);
  EXPECT_EQ(g.app.window->inner_size(), (platform::PixelSize{1920, 1080}));
}

TEST(WindowLoop, KeysPointerWheelAndButtonsReachTheirHooks) {
  Game g;
  g.app.screen = Screen::Options;
  bool sent = false;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e) || sent) return;
    sent = true;
    SDL_SetWindowSize(sdl_window(g.app), 960, 1080);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_DOWN, 1);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, 1);  // a held Enter does not repeat
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = 270;
    push(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -0.625f;
    push(wheel);
    push(wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    push(button);
    button.type = SDL_MOUSEBUTTONUP;
    push(button);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);  // options: back to the title
    push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);  // title: the game ends
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F5);      // never reached
  };
  ASSERT_TRUE(g.run());
  const int down = int(platform::KeyCode::ArrowDown);
  const int enter = int(platform::KeyCode::Enter);
  const int other = int(platform::KeyCode::Other);
  EXPECT_EQ(g.log, (std::vector<std::string>{"key " + std::to_string(down), "key " + std::to_string(down),
                                             "key " + std::to_string(other), "key " + std::to_string(enter),
                                             "wheel 1", "click 960,0"}));
  EXPECT_EQ(g.app.screen, Screen::Title);
  EXPECT_EQ(g.app.mouse_x, 960);
  EXPECT_EQ(g.app.mouse_y, 0);
  EXPECT_FALSE(g.app.mouse_pressed);
}

TEST(WindowLoop, ASizeChangeRepaintsIntoTheNewSurface) {
  Game g;
  g.app.screen = Screen::Gallery;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e) || g.app.dirty) return;
    if (g.paints == 1) {
      SDL_SetWindowSize(sdl_window(g.app), 800, 600);
    } else {
      push_quit();
    }
  };
  ASSERT_TRUE(g.run());
  EXPECT_EQ(g.paints, 2);
  const std::vector<std::uint32_t> px = g.app.window->surface_pixels();
  ASSERT_EQ(px.size(), 800u * 600u);
  EXPECT_EQ(px[74 * 800 + 400], kLetterboxFill);
  EXPECT_EQ(px[75 * 800 + 10], kLeft);
  EXPECT_EQ(px[524 * 800 + 790], kRight);
  EXPECT_EQ(px[525 * 800 + 400], kLetterboxFill);
}

TEST(WindowLoop, AFrameThatCannotBeShownWaitsForTheWindowWithoutSpinning) {
  Game g;
  g.app.screen = Screen::Options;
  int hidden_idle_points = 0;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e)) return;
    SDL_Window* w = sdl_window(g.app);
    const bool hidden = SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN;
    if (g.paints == 1 && !hidden && !g.app.dirty) {
      SDL_HideWindow(w);
      push_window_event(g.app, SDL_WINDOWEVENT_LEAVE);  // the frame changes while hidden
    } else if (hidden) {
      EXPECT_FALSE(g.loop.control_flow().kind == ControlFlow::Kind::WaitUntil);
      if (++hidden_idle_points < 5) {
        push_window_event(g.app, SDL_WINDOWEVENT_FOCUS_GAINED);
      } else {
        SDL_ShowWindow(w);
      }
    } else if (g.paints == 2 && !g.app.dirty) {
      push_quit();
    }
  };
  ASSERT_TRUE(g.run());
  EXPECT_EQ(g.paints, 2);
  EXPECT_EQ(hidden_idle_points, 5);
}

// On the fake clock, which the loop's waits are read from: each time the loop would sleep until
// the next mood, that instant comes at once. However slow the machine, every mood is then found
// at one idle point and painted once, and no idle point passes between moods but these.
TEST(WindowLoop, TheIdleTitleWakesForItsMoodsAndOnlyThen) {
  platform::FakeMonotonicClock clock;
  const platform::Instant start = clock.now();
  Game g;
  g.app.screen = Screen::Title;
  g.app.next_mood_at = start + 25ms;
  // A stand-in for the title painter: it moves the next mood on, as the real one does.
  g.paint_extra = [](App& a) {
    if (platform::monotonic_now() >= a.next_mood_at) a.next_mood_at += 25ms;
  };
  std::vector<platform::Instant> slept_until;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e) || g.app.dirty) return;
    const ControlFlow flow = g.loop.control_flow();
    ASSERT_EQ(flow.kind, ControlFlow::Kind::WaitUntil) << "a clean idle title sleeps until its mood";
    slept_until.push_back(flow.until);
    if (g.paints == 4) {
      push_quit();
    } else {
      clock.set(flow.until);
    }
  };
  ASSERT_TRUE(g.run("the fourth mood"));
  EXPECT_EQ(g.paints, 4);
  EXPECT_EQ(slept_until, (std::vector<platform::Instant>{start + 25ms, start + 50ms, start + 75ms,
                                                         start + 100ms}));
  // The first paint, then per mood one idle point that finds it due and one after its redraw.
  EXPECT_EQ(g.idle_points, 2 + 3 * 2);
}

void push_click_at(std::int32_t x, std::int32_t y) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = x;
  motion.motion.y = y;
  push(motion);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_LEFT;
  push(button);
  button.type = SDL_MOUSEBUTTONUP;
  push(button);
}

// The game's own App and hooks, on a scratch player folder; only the paints are counted and
// the relaunch is kept from starting anything.
struct RealGame {
  ossivane::testing::DummyVideo video;
  game_fixture::GameFolder folder;
  EventLoop loop = EventLoop::create().value();
  App app = game_fixture::make_app();  // goes before the loop: the window before SDL
  int paints = 0;
  int idle_points = 0;
  std::function<void(const Event&)> after;
  std::function<void(App&)> after_paint;

  common::Status run(const std::string& waiting_for = "the test's quit") {
    EventHooks h = game_hooks();
    h.paint = [this, paint = h.paint](App& a) {
      ++paints;
      paint(a);
      if (after_paint) after_paint(a);
    };
    h.start_new_instance = []() -> common::Status { return common::fail("no en las pruebas"); };
    const ossivane::testing::LoopWatchdog watchdog;
    const common::Status s = loop.run([&](const Event& e, EventLoop& l) -> common::Status {
      TRY(handle_event(app, e, l, h));
      if (std::holds_alternative<platform::AboutToWait>(e)) ++idle_points;
      if (after && !watchdog.fired()) after(e);
      return {};
    });
    watchdog.expect_not_fired(waiting_for + " (" + std::to_string(paints) + " paints, " +
                              std::to_string(idle_points) + " idle points)");
    return s;
  }
};

// The title's crossfade on the real clock: frames come at least 16 ms after the one before was
// shown, so its 0.22 s take at most 16 frames, however fast or slow the paints are.
TEST(WindowLoop, TheCrossfadeIsPacedAt16ms) {
  RealGame g;
  const platform::Instant now = platform::monotonic_now();
  g.app.screen = Screen::Title;
  g.app.reduced_motion = false;
  // The idle cycle's first change is due now; the one after lies 4 s ahead.
  g.app.idle_since = now - screens::kIdleFirstChange;
  g.app.next_mood_at = now;
  std::vector<std::chrono::steady_clock::time_point> painted;
  bool crossfaded = false;
  g.after_paint = [&](App& a) {
    painted.push_back(std::chrono::steady_clock::now());
    crossfaded = crossfaded || a.crossfading;
  };
  g.after = [&](const Event& e) {
    if (std::holds_alternative<platform::AboutToWait>(e) && crossfaded && !g.app.crossfading &&
        !g.app.dirty) {
      push_quit();
    }
  };
  ASSERT_TRUE(g.run("the end of the crossfade"));
  ASSERT_TRUE(crossfaded) << "the due mood started no crossfade";
  EXPECT_GE(painted.size(), 2u);
  EXPECT_LE(painted.size(), 16u);
  for (std::size_t i = 1; i < painted.size(); ++i) {
    EXPECT_GE(painted[i] - painted[i - 1], 15ms) << "frame " << i;
  }
}

TEST(WindowLoop, TheGamesIdleScreensArePaintedOnce) {
  struct Row {
    const char* what;
    std::function<void(App&)> open;
  };
  const Row rows[] = {
      {"options", [](App& a) { open_options(a); }},
      {"gallery", [](App& a) { open_gallery(a, Screen::Options); }},
      {"prologue end", [](App& a) { a.screen = Screen::PrologueEnd; }},
  };
  for (const Row& r : rows) {
    RealGame g;
    r.open(g.app);
    g.after = [&](const Event& e) {
      if (!std::holds_alternative<platform::AboutToWait>(e)) return;
      if (g.idle_points < 8) {
        push_window_event(g.app, g.idle_points % 2 ? SDL_WINDOWEVENT_EXPOSED : SDL_WINDOWEVENT_FOCUS_GAINED);
      } else {
        push_quit();
      }
    };
    ASSERT_TRUE(g.run()) << r.what;
    EXPECT_EQ(g.paints, 1) << r.what;
    EXPECT_FALSE(g.app.dirty) << r.what;
    EXPECT_EQ(g.loop.control_flow(), ControlFlow::wait()) << r.what;
  }
}

TEST(WindowLoop, KeysAndClicksDriveTheGameFromTheTitle) {
  RealGame g;
  input_fixture::show_overlay(g.app, true);
  const common::Rect deutsch = *screens::options_box(2);
  const common::Rect gallery = *screens::options_box(screens::kOptionsGalleryButton);
  // One step per idle point, each once the step before has shown.
  std::vector<std::function<void()>> steps = {
      [] {
        push_key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
        push_key(SDL_KEYUP, SDL_SCANCODE_DOWN);
        push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
      },
      [&] {
        EXPECT_EQ(g.app.screen, Screen::Options);
        push_click_at(deutsch.x + 20, deutsch.y + 20);
      },
      [&] {
        EXPECT_EQ(g.app.localizer.language, story::Language::German);
        push_click_at(gallery.x + 20, gallery.y + 20);
      },
      [&] {
        EXPECT_EQ(g.app.screen, Screen::Gallery);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = 1.0f;
        push(wheel);
        push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
      },
      [&] {
        EXPECT_EQ(g.app.screen, Screen::Options);
        push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
      },
      [&] {
        EXPECT_EQ(g.app.screen, Screen::Title);
        push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);  // the game ends
      },
  };
  std::size_t next = 0;
  g.after = [&](const Event& e) {
    if (!std::holds_alternative<platform::AboutToWait>(e) || g.app.dirty) return;
    if (next < steps.size()) {
      steps[next++]();
    } else {
      push_quit();
    }
  };
  ASSERT_TRUE(g.run());
  EXPECT_EQ(next, steps.size());
  EXPECT_EQ(g.app.screen, Screen::Title);
  EXPECT_NE(game_fixture::slurp(g.folder.settings_file()).find("\"de\""), std::string::npos);
  look_at(*g.app.window, "window_loop_title_after_options");
}

}  // namespace
}  // namespace ossivane::app
