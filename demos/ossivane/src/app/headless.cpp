/*
 * Plays the story without a window, choosing deterministically at each node. Route r takes enabled
 * choice r modulo the number of enabled choices and prints every step, until the scene reports an
 * ending. It fails on a node with no enabled choice or after kHeadlessStepLimit choices.
 * run_headless deletes the success marker first and writes it again only after the route
 * completes.
 */
#include "app/headless.hpp"

#include <fmt/format.h>

#include <vector>

#include "app/output.hpp"
#include "platform/project_dir.hpp"
#include "story/playthrough.hpp"

namespace ossivane::app {

common::Status run_headless_route(std::uint64_t route, std::FILE* out) {
  story::Playthrough p = TRY(story::new_playthrough());
  // The playthrough is restarted before the first scene view is built.
  TRY(story::restart_playthrough(p));
  TRY(write_output(out, fmt::format("OSSIVANE HEADLESS — historia JSON, ruta: {}\n", route)));
  for (std::uint64_t steps = 0;;) {
    const story::SceneView view = TRY(story::build_scene_view(p));
    if (view.ending) break;
    std::vector<std::size_t> enabled;
    for (std::size_t i = 0; i < view.choices.size(); ++i) {
      if (view.choices[i].enabled) enabled.push_back(i);
    }
    // A node with no enabled choice cannot go on, so the route fails and names the node.
    if (enabled.empty()) return common::failf("dead end at {}", view.node_id);
    // Only enabled choices count. For example, with enabled choices {0, 2, 3} and route 4, 4 % 3 =
    // 1, so choice 2 is taken.
    const std::size_t k = enabled[route % enabled.size()];
    TRY(write_output(out, fmt::format("[{} · {}] {} → {}\n", view.room_name, view.node_id,
                                      view.speaker_name, view.choices[k].id)));
    TRY(story::choose(p, k));
    // Counted after each choice, so the 256th choice that still does not reach an ending fails the
    // route.
    if (++steps == kHeadlessStepLimit) {
      return common::failf("la ruta no converge tras {} pasos", kHeadlessStepLimit);
    }
  }
  const story::StoryStats stats = TRY(story::read_stats(p.state.variables));
  return write_output(out, fmt::format("stats fear={} devotion={} dignity={} hunger={} decree={}\n"
                                       "OSSIVANE HEADLESS OK — PRÓLOGO COMPLETADO\n",
                                       stats.fear, stats.devotion, stats.dignity, stats.hunger,
                                       stats.decree));
}

std::filesystem::path headless_marker_path() { return platform::project_dir() / ".headless-ok"; }

common::Status write_headless_marker(const std::filesystem::path& path) {
  return write_whole_file(path, "ok");
}

common::Status run_headless(std::uint64_t route, std::FILE* out) {
  const std::filesystem::path marker = headless_marker_path();
  // A failed run must not leave an earlier success behind.
  std::error_code ec;
  // The error_code overload means a marker that does not exist, or cannot be removed, does not
  // stop the run.
  std::filesystem::remove(marker, ec);
  // A failed route returns here, before the marker is written.
  TRY(run_headless_route(route, out));
  (void)write_headless_marker(marker);
  return {};
}

}  // namespace ossivane::app
