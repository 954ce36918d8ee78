// libFuzzer entry for the player's files, read against the built-in story. The first byte
// picks the file (its value modulo 3: 0 the continue save, 1 the gallery file, 2 the settings
// file); the rest is the file's bytes. Nothing is read from or written to the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_record.hpp"
#include "fuzz_check.hpp"
#include "story/gallery_file.hpp"
#include "story/gallery_list.hpp"
#include "story/language.hpp"
#include "story/playthrough.hpp"
#include "story/runtime.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"
#include "story/story.hpp"

namespace {

using namespace ossivane;
using fuzz::require;

// One playthrough on the built-in story, loaded once; each input replaces its state.
story::Playthrough& playthrough() {
  static story::Playthrough p = [] {
    auto s = story::parse_story(story::embedded_story_document(), story::kEmbeddedStoryLabel);
    require(s.has_value(), "the built-in story loads");
    story::Playthrough fresh;
    fresh.story = std::move(*s);
    fresh.autosave = false;
    return fresh;
  }();
  return p;
}

// What is read must write back to the same record: the game rewrites these files.
template <class T>
void require_round_trip(const T& record, const char* what) {
  const auto again = common::json::read_document<T>(common::json::write_pretty(record));
  require(again.has_value() && *again == record, what);
}

void continue_save(std::string_view bytes) {
  auto save = story::read_save_file(bytes);
  if (!save) {
    (void)save.error().text();
    return;
  }
  require_round_trip(*save, "the save reads back as written");
  if (save->format != story::kSaveFormat || save->schema != story::kSaveSchema) return;

  story::Playthrough& p = playthrough();
  auto state = story::reconcile_saved_state(p.story, std::move(save->state));
  if (!state) {
    (void)state.error().one_line();
    return;
  }
  // Fitted as restoring does: newest first, the latest kRollbackLimit that fit, oldest first.
  std::vector<story::StoryState> kept;
  for (auto it = save->rollback.rbegin();
       it != save->rollback.rend() && kept.size() < story::kRollbackLimit; ++it) {
    if (auto fitted = story::reconcile_saved_state(p.story, std::move(*it))) {
      kept.push_back(std::move(*fitted));
    }
  }
  p.state = std::move(*state);
  p.rollback.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
  p.save_error.reset();

  // A restored game is played on: its view, one step, one step back, the stats.
  const auto view = story::build_scene_view(p);
  require(view.has_value(), "a fitted save stands on a node with a room");
  const story::StoryState before = p.state;
  if (const auto chosen = story::choose(p, 0); !chosen) {
    require(p.state == before, "a refused choice changes nothing");
  }
  if (!p.rollback.empty()) {
    story::StoryState last = std::move(p.rollback.back());
    p.rollback.pop_back();
    auto fitted = story::reconcile_saved_state(p.story, std::move(last));
    require(fitted.has_value(), "a fitted rollback entry fits again");
    p.state = std::move(*fitted);
    require(story::build_scene_view(p).has_value(), "a rolled back state has a view");
  }
  (void)story::read_stats(p.state.variables);
  const auto list = story::build_gallery_entries(p.story, story::visited_assets(p.story, p.state));
  require(list.entries.size() <= list.total, "unlocked pictures are counted ones");
}

void gallery_file(std::string_view bytes) {
  auto gallery = common::json::read_document<story::GalleryFile>(bytes);
  if (!gallery) {
    (void)gallery.error().text();
    return;
  }
  require_round_trip(*gallery, "the gallery reads back as written");
  if (gallery->format != story::kGalleryFormat || gallery->schema != story::kGallerySchema) return;
  const auto list = story::build_gallery_entries(playthrough().story, gallery->unlocked_assets);
  require(list.entries.size() <= list.total, "unlocked pictures are counted ones");
  for (const auto& e : list.entries) {
    require(gallery->unlocked_assets.contains(e.asset), "only unlocked pictures are listed");
  }
}

void settings_file(std::string_view bytes) {
  const story::Language language = story::settings_language_from_text(bytes);
  require(story::settings_language_from_text(story::settings_text(language)) == language,
          "the settings read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: continue_save(bytes); break;
    case 1: gallery_file(bytes); break;
    default: settings_file(bytes); break;
  }
  return 0;
}
