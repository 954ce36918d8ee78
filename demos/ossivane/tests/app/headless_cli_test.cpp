// The headless route through the real executable, with its success marker. Every run of
// --headless replaces the one marker of the project folder, so all of them live in this one
// test and run in order.
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "../story/story_fixture.hpp"
#include "app/headless.hpp"
#include "run_ossivane.hpp"

namespace ossivane::app {
namespace {

using namespace ossivane::app::testing;
using story::StoryDocument;
namespace fixture = story::fixture;

// c0 -> c1 -> ... -> c{length}, the last one an ending: `length` steps to the end.
StoryDocument chain(int length) {
  StoryDocument d = fixture::document();
  d.release = {};
  d.start = "c0";
  d.nodes.clear();
  for (int i = 0; i <= length; ++i) {
    story::NodeSpec n = fixture::node(fmt::format("c{}", i), "crypt", std::nullopt);
    if (i < length) n.next = fmt::format("c{}", i + 1);
    else n.ending = true;
    d.nodes.push_back(n);
  }
  return d;
}

std::string chain_steps(int steps) {
  std::string out;
  for (int i = 0; i < steps; ++i) out += fmt::format("[Cripta · c{}] Guardiana → continue\n", i);
  return out;
}

constexpr std::string_view kOk = "OSSIVANE HEADLESS OK — PRÓLOGO COMPLETADO\n";

TEST(Headless, RoutesPrintEveryStepAndMarkOnlySuccess) {
  ScratchDir work, player;
  const fs::path marker = headless_marker_path();
  std::error_code ec;
  fs::remove(marker, ec);

  // The fixture: at start, look (enabled) loops through hall back to start, door and blind are
  // disabled, secret is hidden, vault (enabled) leads into the locked node, entered as cliff,
  // the release's last playable node.
  spit(work / "vigil.json", common::json::write_pretty(fixture::document()));
  StoryDocument stuck = fixture::document();
  stuck.nodes[0].choices = {stuck.nodes[0].choices[2]};  // only the disabled door
  spit(work / "stuck.json", common::json::write_pretty(stuck));
  StoryDocument at_end = fixture::document();
  at_end.start = "finale";
  spit(work / "at_end.json", common::json::write_pretty(at_end));
  spit(work / "chain255.json", common::json::write_pretty(chain(255)));
  spit(work / "chain256.json", common::json::write_pretty(chain(256)));

  std::string looping = "OSSIVANE HEADLESS — historia JSON, ruta: 0\n";
  for (int i = 0; i < 128; ++i) {
    looping += "[Gran salón · start] Guardiana → look\n[Gran salón · hall] Guardiana → continue\n";
  }
  const std::string vault_route =
      "[Gran salón · start] Guardiana → vault\n"
      "stats fear=1 devotion=0 dignity=5 hunger=1 decree=9\n" + std::string(kOk);

  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string error;  // the report after the banner; empty for success
    Stdout sink = Stdout::Capture;
  };
  const Case cases[] = {
      {{"--headless", "1", "--story", "vigil.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 1\n" + vault_route, ""},
      // A failure removes the marker that the run before left.
      {{"--headless", "--story", "vigil.json"}, looping, "la ruta no converge tras 256 pasos"},
      {{"--headless", "4", "--story", "vigil.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 1\n" + vault_route, ""},
      {{"--headless", "x", "--story", "vigil.json"}, looping, "la ruta no converge tras 256 pasos"},
      // Route 2 wraps around to the first of the two enabled choices.
      {{"--headless", "5", "--story", "vigil.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 2\n" + looping.substr(looping.find('\n') + 1),
       "la ruta no converge tras 256 pasos"},
      {{"--headless", "1", "--story", "vigil.json"}, "", "no se pudo escribir en la salida estándar\n\n"
       "Caused by:\n    No space left on device", Stdout::Full},
      {{"--headless", "2", "--story", "stuck.json"}, "OSSIVANE HEADLESS — historia JSON, ruta: 2\n",
       "dead end at start"},
      {{"--headless", "--story", "at_end.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 0\n"
       "stats fear=0 devotion=0 dignity=5 hunger=0 decree=0\n" + std::string(kOk),
       ""},
      {{"--headless", "--story", "missing.json"}, "",
       "no se pudo leer la historia missing.json\n\nCaused by:\n    No such file or directory"},
      // Routes 1 and 2 take the only enabled choice too.
      {{"--headless", "2", "--story", "chain255.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 2\n" + chain_steps(255) +
           "stats fear=0 devotion=0 dignity=5 hunger=0 decree=0\n" + std::string(kOk),
       ""},
      {{"--headless", "--story", "chain256.json"},
       "OSSIVANE HEADLESS — historia JSON, ruta: 0\n" + chain_steps(256),
       "la ruta no converge tras 256 pasos"},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("{}", fmt::join(c.args, " "));
    const RunResult r =
        run_ossivane(c.args, player_environment(player.path()), work.path(), {.out = c.sink});
    EXPECT_EQ(r.out, c.out) << name;
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << name;
      EXPECT_EQ(r.err, kBanner) << name;
      EXPECT_EQ(slurp(marker), "ok") << name;
    } else {
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(r.err, fmt::format("{}Error: {}\n", kBanner, c.error)) << name;
      EXPECT_FALSE(fs::exists(marker)) << name;
    }
    EXPECT_EQ(listing(player.path()), std::vector<std::string>{}) << name;
  }

  // The built-in story reaches the end of the prologue on each of the three routes.
  for (const std::string route : {"0", "1", "2"}) {
    fs::remove(marker, ec);
    const RunResult r = run_ossivane({"--headless", route}, player_environment(player.path()), work.path());
    EXPECT_EQ(r.status, 0) << route << r.err;
    EXPECT_TRUE(r.out.starts_with("OSSIVANE HEADLESS — historia JSON, ruta: " + route + "\n"));
    EXPECT_TRUE(r.out.ends_with(kOk)) << route;
    EXPECT_EQ(slurp(marker), "ok") << route;
  }
  EXPECT_EQ(listing(player.path()), std::vector<std::string>{});
  EXPECT_EQ(listing(work.path()).size(), 5u);  // the five stories, nothing else
}

}  // namespace
}  // namespace ossivane::app
