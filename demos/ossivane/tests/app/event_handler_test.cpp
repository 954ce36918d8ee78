// The event handler over a fake loop: what each event changes in the App, what reaches the
// routing hooks, and what the loop is told.
#include "app/event_handler.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/monotonic_clock.hpp"

namespace ossivane::app {
namespace {

using namespace std::chrono_literals;
using platform::ControlFlow;
using platform::Instant;
using platform::KeyCode;
using platform::KeyInput;
using state::App;
using state::Screen;

// Stands in for the platform loop and records what the handler asks of it: the control flow last
// set, how many redraws were requested, whether exit was called and how many windows were
// attempted.
struct FakeLoop final : platform::LoopControl {
  // Left empty or preset by a test, so the test can tell whether the handler replaced the flow or
  // left it as it was.
  std::optional<ControlFlow> flow;
  int redraws = 0;
  bool exited = false;
  int windows = 0;
  void set_control_flow(ControlFlow f) override { flow = f; }
  void request_redraw() override { ++redraws; }
  void exit() override { exited = true; }
  // Window creation always fails here, which is why no test has a window: painting, canvas size
  // and redraw pacing all take their windowless paths. The error's chain reads context first, then
  // message.
  common::Result<std::shared_ptr<platform::GameWindow>> create_window(
      const platform::WindowAttributes&) override {
    ++windows;
    return std::unexpected(common::Error("no hay ventanas aquí").context("window"));
  }
};

// Records every hook call as a line.
struct Calls {
  // Lines are appended in the order the handler calls the hooks, so tests compare the whole
  // sequence, e.g. {"start", "reset"} for a failed relaunch.
  std::vector<std::string> log;
  // Each hook captures this, so the Calls object must outlive the handler call that uses the
  // returned hooks. The failure flags are read when a hook runs, not when hooks() builds them.
  EventHooks hooks() {
    EventHooks h;
    // Logs the screen's enum value. "paint 3" in a later row is how a Gallery repaint shows up.
    h.paint = [this](App& a) { log.push_back("paint " + std::to_string(int(a.screen))); };
    h.key = [this](App&, KeyCode k) { log.push_back("key " + std::to_string(int(k))); };
    h.click = [this](App&, std::int32_t x, std::int32_t y) {
      log.push_back("click " + std::to_string(x) + "," + std::to_string(y));
    };
    h.wheel_step = [this](App&, int step) { log.push_back("wheel " + std::to_string(step)); };
    h.reset = [this](App& a) -> common::Status {
      log.push_back("reset");
      // Clearing quit_requested stands for a reset game going on. This is why a failed relaunch
      // with quit set does not end the loop.
      a.quit_requested = false;
      if (reset_fails) return common::fail("sin catálogo");
      return {};
    };
    h.start_new_instance = [this]() -> common::Status {
      log.push_back("start");
      if (start_fails) return common::fail("sin ejecutable");
      return {};
    };
    return h;
  }
  bool start_fails = false;
  bool reset_fails = false;
};

// Clears dirty so that, after a handler call, dirty is true only if that call marked the frame.
App fresh_app() {
  App app;
  app.dirty = false;
  return app;
}

// Shows how route_key_event sorts keys. Alt presses and releases toggle show_art. Any other
// release is dropped. Held repeats reach the bindings only for ArrowUp and ArrowDown. Escape quits
// on the title and elsewhere goes back.
TEST(RouteKeyEvent, AltEscapeReleasesAndRepeats) {
  struct Row {
    const char* what;
    Screen screen;
    bool show_art;
    KeyInput key;
    KeyRoute route;
    Screen screen_after;
    bool show_art_after;
    bool dirty;
  };
  // KeyInput reads as code, pressed, repeat: {AltRight, true, true} is the held repeat and {Enter,
  // false, false} the release.
  const KeyInput alt_down{KeyCode::AltLeft, true, false};
  const Row rows[] = {
      {"alt shows the art", Screen::Play, false, alt_down, KeyRoute::none, Screen::Play, true, true},
      {"alt repeating changes nothing", Screen::Play, true, {KeyCode::AltRight, true, true},
       KeyRoute::none, Screen::Play, true, false},
      {"releasing alt hides it", Screen::Title, true, {KeyCode::AltRight, false, false},
       KeyRoute::none, Screen::Title, false, true},
      {"a release is dropped", Screen::Play, false, {KeyCode::Enter, false, false},
       KeyRoute::none, Screen::Play, false, false},
      {"held ArrowDown repeats", Screen::Options, false, {KeyCode::ArrowDown, true, true},
       KeyRoute::bindings, Screen::Options, false, false},
      {"held ArrowUp repeats", Screen::Play, false, {KeyCode::ArrowUp, true, true},
       KeyRoute::bindings, Screen::Play, false, false},
      {"held Enter does not", Screen::Play, false, {KeyCode::Enter, true, true}, KeyRoute::none,
       Screen::Play, false, false},
      {"held ArrowLeft does not", Screen::Options, false, {KeyCode::ArrowLeft, true, true},
       KeyRoute::none, Screen::Options, false, false},
      {"held Escape does not", Screen::Options, false, {KeyCode::Escape, true, true},
       KeyRoute::none, Screen::Options, false, false},
      {"a first press goes to the bindings", Screen::Play, false, {KeyCode::F5, true, false},
       KeyRoute::bindings, Screen::Play, false, false},
      {"so does an unbound key", Screen::Play, false, {KeyCode::Other, true, false},
       KeyRoute::bindings, Screen::Play, false, false},
      {"Escape on the title quits", Screen::Title, false, {KeyCode::Escape, true, false},
       KeyRoute::quit, Screen::Title, false, false},
      {"Escape on resume", Screen::Resume, false, {KeyCode::Escape, true, false}, KeyRoute::none,
       Screen::Title, false, true},
      {"Escape on options", Screen::Options, false, {KeyCode::Escape, true, false},
       KeyRoute::none, Screen::Title, false, true},
      {"Escape in play keeps the art view", Screen::Play, true, {KeyCode::Escape, true, false},
       KeyRoute::none, Screen::Title, true, true},
      {"Escape on the prologue end", Screen::PrologueEnd, false, {KeyCode::Escape, true, false},
       KeyRoute::none, Screen::Title, false, true},
      {"Escape in the gallery goes back and hides the art", Screen::Gallery, true,
       {KeyCode::Escape, true, false}, KeyRoute::none, Screen::PrologueEnd, false, true},
  };
  for (const Row& r : rows) {
    App app = fresh_app();
    app.screen = r.screen;
    app.show_art = r.show_art;
    // Gallery's Escape returns to return_screen, so setting it makes the "goes back" row land on
    // PrologueEnd rather than on a default.
    app.return_screen = Screen::PrologueEnd;
    // Every Escape that changes screen marks the frame dirty, while routed keys leave dirty alone;
    // repainting after a binding is the hook's job.
    EXPECT_EQ(route_key_event(app, r.key), r.route) << r.what;
    EXPECT_EQ(app.screen, r.screen_after) << r.what;
    EXPECT_EQ(app.show_art, r.show_art_after) << r.what;
    EXPECT_EQ(app.dirty, r.dirty) << r.what;
  }
}

// Each row sets up the App, sends one windowless event and checks the App, the hook log and
// whether the loop exited. Every event here must leave the flow at plain wait and request no
// redraw.
TEST(HandleEvent, WindowEventsChangeTheAppAndLeaveTheLoopWaiting) {
  using namespace platform;
  struct Row {
    const char* what;
    std::function<void(App&)> before;
    Event event;
    std::function<void(const App&)> check;
    std::vector<std::string> calls;
    bool exits = false;
  };
  // Shared no-op setup for rows that start from a fresh App.
  const auto nothing = [](App&) {};
  const Row rows[] = {
      {"close", nothing, CloseRequested{}, [](const App&) {}, {}, true},
      {"resized", nothing, Resized{}, [](const App& a) { EXPECT_TRUE(a.dirty); }, {}},
      {"scale", nothing, ScaleFactorChanged{}, [](const App& a) { EXPECT_TRUE(a.dirty); }, {}},
      {"focus lost ends the art view and the press",
       [](App& a) {
         a.show_art = true;
         a.mouse_pressed = true;
       },
       FocusLost{},
       [](const App& a) {
         EXPECT_FALSE(a.show_art);
         EXPECT_FALSE(a.mouse_pressed);
         EXPECT_TRUE(a.dirty);
       },
       {}},
      {"focus lost without the art view repaints nothing", [](App& a) { a.mouse_pressed = true; },
       FocusLost{},
       [](const App& a) {
         EXPECT_FALSE(a.mouse_pressed);
         EXPECT_FALSE(a.dirty);
       },
       {}},
      {"focus gained", nothing, FocusGained{}, [](const App& a) { EXPECT_FALSE(a.dirty); }, {}},
      // Without a window the canvas is the window.
      {"pointer moved", nothing, PointerMoved{300.7, 200.2},
       [](const App& a) {
         // The fractional position 300.7, 200.2 is truncated, not rounded, to 300, 200.
         EXPECT_EQ(a.mouse_x, 300);
         EXPECT_EQ(a.mouse_y, 200);
         EXPECT_TRUE(a.dirty);
       },
       {}},
      {"pointer moved off the canvas",
       [](App& a) {
         a.mouse_x = 5;
         a.mouse_y = 5;
       },
       PointerMoved{1920, 10},
       [](const App& a) {
         // x = 1920 counts as off the canvas and is stored as -1, -1, the same value a PointerLeft
         // leaves.
         EXPECT_EQ(a.mouse_x, -1);
         EXPECT_EQ(a.mouse_y, -1);
       },
       {}},
      {"pointer left",
       [](App& a) {
         a.mouse_x = 5;
         a.mouse_y = 5;
       },
       PointerLeft{},
       [](const App& a) {
         EXPECT_EQ(a.mouse_x, -1);
         EXPECT_EQ(a.mouse_y, -1);
         EXPECT_TRUE(a.dirty);
       },
       {}},
      {"left press", nothing, MouseButtonInput{MouseButton::Left, true},
       [](const App& a) {
         EXPECT_TRUE(a.mouse_pressed);
         EXPECT_TRUE(a.dirty);
       },
       {}},
      {"left release clicks where the pointer is, off the canvas too",
       [](App& a) {
         // The click is still sent at -1,-1, so the click hook must cope with an off-canvas
         // pointer.
         a.mouse_pressed = true;
         a.mouse_x = -1;
         a.mouse_y = -1;
       },
       MouseButtonInput{MouseButton::Left, false},
       [](const App& a) {
         EXPECT_FALSE(a.mouse_pressed);
         EXPECT_TRUE(a.dirty);
       },
       {"click -1,-1"}},
      {"right release", nothing, MouseButtonInput{MouseButton::Right, false},
       [](const App& a) { EXPECT_FALSE(a.dirty); }, {}},
      {"five wheel lines are one step up", nothing, WheelScrolled{5},
       [](const App& a) { EXPECT_EQ(a.wheel_accumulator, 0.0f); }, {"wheel -1"}},
      {"a fraction of a line waits", nothing, WheelScrolled{-0.5},
       [](const App& a) { EXPECT_EQ(a.wheel_accumulator, -24.0f); }, {}},
      {"a bound key", nothing, KeyInput{KeyCode::KeyR, true, false}, [](const App&) {},
       {"key 1"}},
      {"Escape on the title", nothing, KeyInput{KeyCode::Escape, true, false}, [](const App&) {},
       {}, true},
      {"an expose of a clean frame without a window", nothing, Exposed{},
       [](const App& a) { EXPECT_FALSE(a.dirty); }, {}},
      {"a redraw of a clean frame paints nothing", nothing, RedrawRequested{},
       [](const App&) {}, {}},
      {"a redraw without a window paints and ends the dirty frame",
       [](App& a) {
         // A dirty frame on the Gallery screen, with both animation flags set, checks that the
         // windowless redraw paints once ("paint 3") and clears all three flags.
         a.dirty = true;
         a.title_animating = true;
         a.lists_animating = true;
         a.screen = Screen::Gallery;
       },
       RedrawRequested{},
       [](const App& a) {
         EXPECT_FALSE(a.dirty);
         EXPECT_FALSE(a.title_animating);
         EXPECT_FALSE(a.lists_animating);
       },
       {"paint 3"}},
  };
  for (const Row& r : rows) {
    App app = fresh_app();
    r.before(app);
    FakeLoop loop;
    // Presets a timed wait so the check on the flow proves the handler replaced it with plain
    // wait.
    loop.flow = ControlFlow::wait_until(Instant{} + 5s);
    Calls calls;
    // handle_event returns a Status that converts to true on success; every row here must succeed.
    ASSERT_TRUE(handle_event(app, r.event, loop, calls.hooks())) << r.what;
    r.check(app);
    EXPECT_EQ(calls.log, r.calls) << r.what;
    EXPECT_EQ(loop.exited, r.exits) << r.what;
    EXPECT_EQ(loop.flow, ControlFlow::wait()) << r.what;
    // None of these events requests a redraw directly; at most they mark the frame dirty.
    EXPECT_EQ(loop.redraws, 0) << r.what;
  }
}

// An animating frame is dirty already; what an event marks is noted apart, for the pacing.
TEST(HandleEvent, AnEventThatMarksTheFrameIsNotedUntilTheFrameIsShown) {
  using namespace platform;
  // With the title animating, dirty is already true before every event, so dirty cannot show what
  // the event changed. changed_since_shown carries that separately.
  struct Row {
    const char* what;
    Event event;
    bool noted;
  };
  const Row rows[] = {
      {"pointer moved", PointerMoved{10, 10}, true},
      {"resized", Resized{}, true},
      {"a key whose action repaints", KeyInput{KeyCode::Enter, true, false}, true},
      {"a key whose action changes nothing", KeyInput{KeyCode::KeyR, true, false}, false},
      {"focus gained", FocusGained{}, false},
      {"an expose", Exposed{}, false},
      {"a release of another button", MouseButtonInput{MouseButton::Right, false}, false},
  };
  for (const Row& r : rows) {
    App app = fresh_app();
    app.screen = Screen::Title;
    app.title_animating = true;
    app.dirty = true;
    FakeLoop loop;
    Calls calls;
    EventHooks hooks = calls.hooks();
    // Only Enter marks the frame, so KeyR shows that a key is noted only when its action dirties
    // the frame, not merely for arriving.
    hooks.key = [](App& a, KeyCode k) {
      if (k == KeyCode::Enter) a.dirty = true;
    };
    ASSERT_TRUE(handle_event(app, r.event, loop, hooks)) << r.what;
    EXPECT_EQ(app.changed_since_shown, r.noted) << r.what;
    EXPECT_TRUE(app.dirty) << r.what << ": the animation still wants its frame";
  }

  // The redraw's timestamp must equal this fake clock's now.
  platform::FakeMonotonicClock clock;
  App app = fresh_app();
  app.changed_since_shown = true;
  app.dirty = true;
  FakeLoop loop;
  Calls calls;
  // Showing the frame clears the note and stamps last_shown_at, which the idle-point pacing can
  // later read.
  ASSERT_TRUE(handle_event(app, platform::RedrawRequested{}, loop, calls.hooks()));
  EXPECT_FALSE(app.changed_since_shown);
  EXPECT_EQ(app.last_shown_at, clock.now());
}

TEST(HandleEvent, AWindowThatCannotBeMadeEndsTheGameAndResumeKeepsTheFlow) {
  App app = fresh_app();
  FakeLoop loop;
  loop.flow = ControlFlow::wait_until(Instant{} + 5s);
  Calls calls;
  // Resumed tries to create the window once through the loop. The failure comes back as an error,
  // and the flow keeps its preset timed wait.
  const common::Status s = handle_event(app, platform::Resumed{}, loop, calls.hooks());
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain(), (std::vector<std::string>{"window", "no hay ventanas aquí"}));
  EXPECT_EQ(loop.windows, 1);
  EXPECT_EQ(loop.flow, ControlFlow::wait_until(Instant{} + 5s));
}

TEST(HandleEvent, TheIdlePointPacesTheLoop) {
  platform::FakeMonotonicClock clock;
  App app = fresh_app();
  app.screen = Screen::Title;
  // A mood change due 3.5 s ahead on the title becomes the loop's wake-up time.
  app.next_mood_at = clock.now() + 3500ms;
  FakeLoop loop;
  Calls calls;
  ASSERT_TRUE(handle_event(app, platform::AboutToWait{}, loop, calls.hooks()));
  EXPECT_EQ(loop.flow, ControlFlow::wait_until(clock.now() + 3500ms));
  EXPECT_EQ(loop.redraws, 0);

  // Without a window nothing can be shown: the due mood leaves the frame dirty, unasked.
  clock.advance(3500ms);
  ASSERT_TRUE(handle_event(app, platform::AboutToWait{}, loop, calls.hooks()));
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(loop.redraws, 0);
  EXPECT_EQ(loop.flow, ControlFlow::wait());
  EXPECT_FALSE(loop.exited);
  EXPECT_TRUE(calls.log.empty());
}

// Covers quit and relaunch requests handled at the idle point. A quit exits the loop. A relaunch
// first starts a new instance and exits if that works. If the start fails, it prints to stderr and
// resets the game; a failing reset is returned as the handler's error.
TEST(HandleEvent, QuitAndRelaunchAtTheIdlePoint) {
  struct Row {
    const char* what;
    bool restart;
    bool quit;
    bool start_fails;
    bool reset_fails;
    std::vector<std::string> calls;
    bool exits;
  };
  const Row rows[] = {
      {"a quit request ends the loop", false, true, false, false, {}, true},
      {"a relaunch that starts ends the loop", true, true, false, false, {"start"}, true},
      {"a relaunch that fails resets the game, which goes on", true, true, true, false,
       {"start", "reset"}, false},
      {"a game that cannot be reset ends with that error", true, true, true, true,
       {"start", "reset"}, false},
  };
  for (const Row& r : rows) {
    App app = fresh_app();
    app.screen = Screen::Options;
    app.restart_requested = r.restart;
    app.quit_requested = r.quit;
    FakeLoop loop;
    Calls calls;
    calls.start_fails = r.start_fails;
    calls.reset_fails = r.reset_fails;
    ::testing::internal::CaptureStderr();
    // Stderr is captured around the call because a failed start is reported there, not through the
    // returned Status.
    const common::Status handled = handle_event(app, platform::AboutToWait{}, loop, calls.hooks());
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (r.reset_fails) {
      ASSERT_FALSE(handled) << r.what;
      // The reset's error is returned as is, with no added context, so one_line is just the hook's
      // message.
      EXPECT_EQ(handled.error().one_line(), "sin catálogo");
      EXPECT_EQ(calls.log, r.calls);
      continue;
    }
    ASSERT_TRUE(handled) << r.what;
    EXPECT_EQ(calls.log, r.calls) << r.what;
    EXPECT_EQ(loop.exited, r.exits) << r.what;
    // restart_requested is cleared whether the start worked or not.
    EXPECT_FALSE(app.restart_requested) << r.what;
    EXPECT_EQ(err, r.start_fails ? "no se pudo relanzar el juego: sin ejecutable\n" : "")
        << r.what;
    // A second idle point starts nothing more: the request was one flag.
    calls.log.clear();
    // Only a loop that went on can get a second idle point. It must call no hook, proving the
    // relaunch request was consumed.
    if (!loop.exited) {
      ASSERT_TRUE(handle_event(app, platform::AboutToWait{}, loop, calls.hooks()));
      EXPECT_TRUE(calls.log.empty()) << r.what;
    }
  }
}

// Checks the window attributes built for the game: title, 1920×1080 size, a 640×360 minimum,
// resizable, and an optional icon.
TEST(GameWindowAttributes, FullSizeResizableTitledWithTheIcon) {
  pixels::DecodedImage icon;
  // 256 × 256 pixels × 4 RGBA bytes = 262144 bytes, all set to one value; only the dimensions and
  // buffer identity are checked.
  icon.rgba.assign(256 * 256 * 4, 0x7F);
  icon.width = 256;
  icon.height = 256;
  const platform::WindowAttributes a = game_window_attributes(&icon);
  EXPECT_EQ(a.title, "Ossivane: el festín de los huesos");
  EXPECT_EQ(a.size, (platform::PixelSize{1920, 1080}));
  EXPECT_EQ(a.min_size, (platform::PixelSize{640, 360}));
  EXPECT_TRUE(a.resizable);
  ASSERT_TRUE(a.icon);
  EXPECT_EQ(a.icon->width, 256u);
  EXPECT_EQ(a.icon->height, 256u);
  // The attributes point at the caller's pixel buffer rather than a separate one, so the decoded
  // icon must outlive them.
  EXPECT_EQ(a.icon->rgba.data(), icon.rgba.data());
  // A null icon pointer gives attributes with no icon.
  EXPECT_FALSE(game_window_attributes(nullptr).icon);
}

}  // namespace
}  // namespace ossivane::app
