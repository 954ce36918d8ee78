// libFuzzer entry: any bytes read as a story document end in a report, or in a valid story
// whose reports are written and which is played for a few steps.
//
// The input is the document up to its first NUL byte (a NUL never stands in a valid document);
// the bytes after it pick the choices taken in play. Without a NUL every pick is the first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/text.hpp"
#include "fuzz_check.hpp"
#include "story/gallery_list.hpp"
#include "story/image_plan.hpp"
#include "story/localization_keys.hpp"
#include "story/playthrough.hpp"
#include "story/runtime.hpp"
#include "story/story.hpp"
#include "story/story_summary.hpp"
#include "story/storyboard.hpp"

namespace {

using namespace ossivane;
using fuzz::require;

constexpr int kSteps = 8;

// The bytes after the NUL, one per pick; 0 once they run out.
class Picks {
 public:
  explicit Picks(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t next() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }

 private:
  std::string_view bytes_;
};

void write_reports(const story::Story& s) {
  const std::size_t nodes = s.document.nodes.size();

  const story::StorySummary summary = story::build_story_summary(s);
  require(summary.nodes == nodes && summary.image_briefs == nodes, "summary counts the nodes");
  const std::string summary_json = story::story_summary_json(summary);
  require(fuzz::well_formed_json(summary_json), "summary is one JSON value");

  const story::LocalizationKeys keys = story::collect_localization_keys(s);
  require(keys.node_keys.size() <= nodes, "at most one key per node");

  const auto briefs = story::build_image_plan(s);
  require(briefs.size() == nodes, "one brief per node");
  const auto plan = story::write_image_plan_json(briefs);
  require(plan && fuzz::well_formed_json(*plan), "image plan is one JSON value");

  const std::string board = story::build_storyboard_markdown(s);
  require(common::is_valid_utf8(board), "storyboard is UTF-8");
}

void check_view(const story::Playthrough& p) {
  // A state reached by play stands on a node of the story, whose room the story has.
  const auto view = story::build_scene_view(p);
  require(view.has_value(), "scene view of a played state");
  require(view->node_id == p.state.node, "scene view shows the current node");
}

void play(story::Story s, Picks picks) {
  story::Playthrough p;
  p.story = std::move(s);
  p.autosave = false;  // nothing reaches the disk
  require(story::restart_playthrough(p).has_value(), "a valid story restarts");
  require(p.rollback.empty() && p.state.history.empty(), "restart starts afresh");

  for (int step = 0; step < kSteps; ++step) {
    check_view(p);
    const auto* node = *story::find_node(p.story, p.state.node);
    const auto choices = story::visible_choices(p.story.document.continue_label, p.state, *node);
    // One value past the end asks for a choice that is not there.
    const std::size_t index = picks.next() % (choices.size() + 1);
    const story::StoryState before = p.state;
    const std::size_t kept = p.rollback.size();
    const auto chosen = story::choose(p, index);
    if (!chosen) {
      require(p.state == before && p.rollback.size() == kept, "a refused choice changes nothing");
      (void)chosen.error().one_line();
      if (choices.empty()) break;
      continue;
    }
    require(index < choices.size() && choices[index].enabled, "only an enabled choice is taken");
    require(p.state.history.size() == before.history.size() + 1, "a choice adds one history entry");
    require(!p.rollback.empty() && p.rollback.back() == before, "the snapshot is the state before");
    require(p.rollback.size() <= story::kRollbackLimit, "the rollback list stays bounded");
  }
  check_view(p);

  // The shell's rollback step: the last snapshot, fitted to the story, becomes the state.
  if (!p.rollback.empty()) {
    story::StoryState last = std::move(p.rollback.back());
    p.rollback.pop_back();
    const story::StoryState expected = last;
    auto fitted = story::reconcile_saved_state(p.story, std::move(last));
    require(fitted.has_value(), "a snapshot of this story fits it");
    require(*fitted == expected, "rolling back gives the earlier state");
    p.state = std::move(*fitted);
    story::persist_playthrough(p);
    require(!p.save_error, "persisting with autosave off cannot fail");
    check_view(p);
  }
  (void)story::read_stats(p.state.variables);

  const auto list = story::build_gallery_entries(p.story, story::visited_assets(p.story, p.state));
  require(list.entries.size() <= list.total, "unlocked pictures are counted ones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = bytes.find('\0');
  const std::string_view document = bytes.substr(0, nul);
  const std::string_view picks = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);

  auto s = story::parse_story(document, "fuzz");
  if (!s) {
    // The report's text must always be formable.
    volatile std::size_t n = s.error().one_line().size();
    (void)n;
    return 0;
  }
  write_reports(*s);
  play(std::move(*s), Picks(picks));
  return 0;
}
