/*
 * Builds a fresh playthrough, then replaces its state with the continue save's after checking
 * format and schema and fitting it to the story loaded now. Rollback entries that no longer fit
 * are dropped without error, while a failed fit of the current state aborts the restore. The
 * gallery is merged from the restored state before the playthrough is handed over.
 */
#include "story/restore.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/files.hpp"
#include "story/gallery_file.hpp"
#include "story/player_paths.hpp"
#include "story/runtime.hpp"
#include "story/save_file.hpp"

namespace ossivane::story {

common::Status load_saved_game(PlayStarter& app) {
  Playthrough p = TRY(new_playthrough());
  const auto path = continue_save_path();
  auto bytes = common::read_file(path, common::FileKinds::RegularOnly);
  // A missing save is an error here, unlike a missing gallery file.
  if (!bytes) {
    return std::unexpected(
        std::move(bytes).error().context("no se pudo leer el guardado " + common::path_text(path)));
  }
  SaveFile save = TRY(
      common::json::read_record<SaveFile>(*bytes, "guardado corrupto en " + common::path_text(path)));
  if (save.format != kSaveFormat || save.schema != kSaveSchema) {
    return common::failf("guardado incompatible: formato={} schema={}", save.format, save.schema);
  }
  p.state = TRY(reconcile_saved_state(p.story, std::move(save.state)));

  // Newest first, so that the 128 kept are the latest ones that still fit.
  std::vector<StoryState> kept;
  for (auto it = save.rollback.rbegin(); it != save.rollback.rend() && kept.size() < kRollbackLimit;
       ++it) {
    // An entry that fails to fit is skipped instead of failing the load.
    if (auto fitted = reconcile_saved_state(p.story, std::move(*it))) kept.push_back(std::move(*fitted));
  }
  // This restores oldest-first order, as the rollback list expects.
  std::reverse(kept.begin(), kept.end());
  p.rollback = std::move(kept);

  p.save_error.reset();
  if (p.autosave) {
    // A gallery failure is recorded but does not stop the restore, and the continue save itself is
    // not rewritten.
    if (auto gallery = write_gallery_file(p); !gallery) {
      p.save_error = fmt::format("{:#}", gallery.error());
    }
  }
  return app.start_playing(std::move(p));
}

}  // namespace ossivane::story
