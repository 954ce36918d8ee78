/*
 * Writes, reads and checks the continue save. The writer stamps the playthrough's state and
 * rollback with this format, this schema and the wall clock. The check loads the story and fits
 * the saved state to it.
 */
#include "story/save_file.hpp"

#include "common/files.hpp"
#include "platform/clock.hpp"
#include "story/player_paths.hpp"

namespace ossivane::story {

common::Status write_save_file(const Playthrough& p) {
  const auto path = continue_save_path();
  SaveFile save;
  save.format = std::string(kSaveFormat);
  save.schema = kSaveSchema;
  save.saved_at = platform::unix_seconds_from_100ns(platform::wall_clock_100ns());
  save.state = p.state;
  save.rollback = p.rollback;
  return write_atomically(path, save);
}

std::expected<SaveFile, common::json::ReadError> read_save_file(std::string_view bytes) {
  return common::json::read_document<SaveFile>(bytes);
}

// A failure at any step gives false, and the reconciled state itself is thrown away.
bool has_valid_continue_save() {
  auto story = load_story();
  if (!story) return false;
  const auto bytes = common::read_file(continue_save_path(), common::FileKinds::RegularOnly);
  if (!bytes) return false;
  auto save = read_save_file(*bytes);
  if (!save || save->format != kSaveFormat || save->schema != kSaveSchema) return false;
  return reconcile_saved_state(*story, std::move(save->state)).has_value();
}

}  // namespace ossivane::story
