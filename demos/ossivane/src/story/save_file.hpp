// The continue save: the playthrough's current state and its rollback list, in continue.json.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "story/playthrough.hpp"
#include "story/runtime.hpp"

namespace ossivane::story {

inline constexpr std::string_view kSaveFormat = "tamsel-story-save";
inline constexpr std::uint32_t kSaveSchema = 1;

struct SaveFile {
  std::string format;
  std::uint32_t schema = 0;
  std::uint64_t saved_at = 0;  // whole seconds since 1970-01-01 UTC
  StoryState state;
  std::vector<StoryState> rollback;  // oldest first
  friend bool operator==(const SaveFile&, const SaveFile&) = default;
};

// Stores the playthrough's state and rollback at continue_save_path(), stamped with the wall
// clock. The playthrough is only read.
[[nodiscard]] common::Status write_save_file(const Playthrough& p);
// Any format and schema are accepted here; callers check them.
[[nodiscard]] std::expected<SaveFile, common::json::ReadError> read_save_file(std::string_view bytes);
// Whether a game can be continued: the story loads and the save reads, is of this format and
// schema, and its state fits the story. Silent.
bool has_valid_continue_save();

}  // namespace ossivane::story

namespace ossivane::common::json {

template <>
struct RecordInfo<story::HistoryEntry> {
  using T = story::HistoryEntry;
  static constexpr std::string_view name = "HistoryEntry";
  static constexpr bool skip_unknown = true;
  static constexpr auto fields =
      std::make_tuple(required("node", &T::node), required("choice", &T::choice));
};

template <>
struct RecordInfo<story::StoryState> {
  using T = story::StoryState;
  static constexpr std::string_view name = "StoryState";
  static constexpr bool skip_unknown = true;
  static constexpr auto fields = std::make_tuple(
      required("story_id", &T::story_id), required("story_revision", &T::story_revision),
      required("node", &T::node), required("variables", &T::variables),
      defaulted("visited", &T::visited), defaulted("history", &T::history));
};

template <>
struct RecordInfo<story::SaveFile> {
  using T = story::SaveFile;
  static constexpr std::string_view name = "SaveFile";
  static constexpr auto fields = std::make_tuple(
      required("format", &T::format), required("schema", &T::schema),
      required("saved_at", &T::saved_at), required("state", &T::state),
      defaulted("rollback", &T::rollback));
};

}  // namespace ossivane::common::json
