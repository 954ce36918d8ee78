/*
 * Turns story bytes into a Story: it parses the JSON, validates the document, then builds
 * id-to-position indexes over rooms, characters and nodes and keeps the validation warnings. The
 * source is chosen from the command line, then the environment, then the embedded document.
 */
#include "story/story.hpp"

#include "common/embedded.hpp"
#include "common/files.hpp"
#include "common/json_record.hpp"
#include "common/process.hpp"
#include "story/document_json.hpp"
#include "story/validation.hpp"

namespace ossivane::story {

std::string_view embedded_story_document() {
  const auto bytes = embedded::find(embedded::story_documents(), "prologue.json");
  // A missing embedded entry gives an empty view here rather than an error of its own.
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

common::Result<Story> parse_story(std::string_view bytes, std::string_view label) {
  StoryDocument document =
      TRY(common::json::read_record<StoryDocument>(bytes, fmt::format("JSON inválido en {}", label)));
  auto warnings = validate_story_document(document);
  if (!warnings) {
    return std::unexpected(
        std::move(warnings).error().context(fmt::format("historia inválida en {}", label)));
  }
  Story story;
  story.document = std::move(document);
  const StoryDocument& d = story.document;
  // The indexes are built after the move, so their positions refer to story.document. Validation
  // has already refused duplicate ids, so no emplace is lost.
  for (std::size_t i = 0; i < d.rooms.size(); ++i) story.room_index.emplace(d.rooms[i].id, i);
  for (std::size_t i = 0; i < d.characters.size(); ++i) {
    story.character_index.emplace(d.characters[i].id, i);
  }
  for (std::size_t i = 0; i < d.nodes.size(); ++i) story.node_index.emplace(d.nodes[i].id, i);
  story.warnings = std::move(*warnings);
  return story;
}

common::Result<Story> load_story_file(const std::filesystem::path& path) {
  auto bytes = common::read_file(path);
  if (!bytes) {
    return std::unexpected(std::move(bytes).error().context(
        fmt::format("no se pudo leer la historia {}", common::path_text(path))));
  }
  return parse_story(*bytes, common::path_text(path));
}

common::Result<Story> load_story() {
  const auto& args = common::process::arguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--story") continue;
    // Only the first "--story" is used. When it is the last argument, the search stops and falls
    // through to the environment variable instead of looking further.
    if (i + 1 < args.size()) return load_story_file(std::filesystem::path(args[i + 1]));
    break;
  }
  if (auto path = common::process::env("OSSIVANE_STORY")) {
    return load_story_file(std::filesystem::path(*path));
  }
  return parse_story(embedded_story_document(), kEmbeddedStoryLabel);
}

}  // namespace ossivane::story
