#include "screens/typewriter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/monotonic_clock.hpp"

namespace ossivane::screens {
namespace {

using namespace std::chrono_literals;

struct Reveal {
  std::string shown;
  bool revealed;
};

// The prefix shown `after` the reveal started, from a fresh unrevealed App.
Reveal reveal(const std::string& text, std::chrono::nanoseconds after) {
  platform::FakeMonotonicClock clock;
  state::App app;
  app.scene_view.emplace();
  app.scene_view->text = text;
  app.text_revealed = false;
  app.reveal_started_at = clock.now();
  clock.advance(after);
  const std::string shown(typewriter_prefix(app));
  return {shown, app.text_revealed};
}

TEST(Typewriter, SeventyTwoClustersASecondAtLeastOneFromTheStart) {
  const std::string ten = "abcdefghij";
  // e with a combining diaeresis, and a family emoji joined by ZWJs: one cluster each.
  const std::string marked = "e\u0308le";
  const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467 ok";
  struct Case {
    const char* what;
    std::string text;
    std::chrono::nanoseconds after;
    std::string shown;
    bool revealed;
  };
  const Case cases[] = {
      {"at the start one cluster shows", ten, 0ns, "a", false},
      {"0.1 s shows 7", ten, 100ms, "abcdefg", false},
      {"0.138 s shows 9", ten, 138ms, "abcdefghi", false},
      {"0.139 s shows all ten and ends the reveal", ten, 139ms, ten, true},
      {"long after, all of it", ten, 1h, ten, true},
      {"a letter with its mark comes in one step", marked, 0ns, "e\u0308", false},
      {"an emoji sequence comes in one step", family,
       0ns, "\U0001F469\u200D\U0001F469\u200D\U0001F467", false},
      {"an empty text is revealed on the first paint", "", 0ns, "", true},
      {"one cluster is revealed on the first paint", "x", 0ns, "x", true},
  };
  for (const Case& c : cases) {
    const Reveal r = reveal(c.text, c.after);
    EXPECT_EQ(r.shown, c.shown) << c.what;
    EXPECT_EQ(r.revealed, c.revealed) << c.what;
  }
}

TEST(Typewriter, RevealedTextClockBeforeTheStartAndNoScene) {
  platform::FakeMonotonicClock clock;
  state::App app;
  app.scene_view.emplace();
  app.scene_view->text = "abcdef";

  // Already revealed: the whole text, whatever the clock says.
  app.text_revealed = true;
  app.reveal_started_at = clock.now() + 1h;
  EXPECT_EQ(typewriter_prefix(app), "abcdef");

  // A start later than now counts as no time at all: one cluster.
  app.text_revealed = false;
  EXPECT_EQ(typewriter_prefix(app), "a");
  EXPECT_FALSE(app.text_revealed);

  app.scene_view.reset();
  EXPECT_EQ(typewriter_prefix(app), "");
  EXPECT_FALSE(app.text_revealed);
}

}  // namespace
}  // namespace ossivane::screens
