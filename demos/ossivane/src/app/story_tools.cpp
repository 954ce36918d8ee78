/*
 * Runs the authors' story modes. Each one loads the story once, from a given file or from
 * load_story. From that story it builds a validation report, an image plan or a storyboard, and
 * writes the result through write_output. print_validation_report also checks every catalogue for
 * the keys that the story and the Spanish interface need. TRY turns any load, build or write
 * failure into the returned Status.
 */
#include "app/story_tools.hpp"

#include <fmt/format.h>

#include "app/output.hpp"
#include "common/files.hpp"
#include "story/image_plan.hpp"
#include "story/localization_keys.hpp"
#include "story/storyboard.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;

// A path from the command line takes precedence over the story that load_story supplies.
common::Result<story::Story> load_from_source(const std::optional<std::string>& story_path) {
  if (story_path) return story::load_story_file(fs::path(*story_path));
  return story::load_story();
}

}  // namespace

common::Status print_validation_report(const story::StorySummary& summary,
                                       const std::vector<std::string>& node_keys,
                                       const std::vector<std::string>& choice_keys,
                                       std::FILE* out, const CatalogLoader& load) {
  // The Spanish catalogue is the reference for the interface keys; if it fails to load, validation
  // stops before any language is checked.
  const story::Catalog base = TRY(load(story::Language::Spanish));
  // Languages are checked in kValidationLanguages order, and the first missing key in that order
  // is the error.
  for (const story::Language language : kValidationLanguages) {
    const story::Catalog catalog = TRY(load(language));
    const std::string_view code = story::language_code(language);
    // Only keys missing from a catalogue are reported; extra keys there pass.
    for (const auto& [key, text] : base.ui) {
      if (!catalog.ui.contains(key)) return common::failf("{} carece de ui.{}", code, key);
    }
    // Spanish is exempt only from the node and choice checks; its ui keys are still compared,
    // against its own second load.
    if (language == story::Language::Spanish) continue;
    for (const std::string& key : node_keys) {
      if (!catalog.nodes.contains(key)) return common::failf("{} carece del nodo {}", code, key);
    }
    for (const std::string& key : choice_keys) {
      if (!catalog.choices.contains(key)) {
        return common::failf("{} carece de la selección {}", code, key);
      }
    }
  }
  // Nothing is written until every catalogue has passed. For example, 11 languages, 40 scenes and
  // 90 decisions give "11 idiomas · 40 escenas · 90 decisiones".
  return write_output(out, fmt::format("{}\nlocalización: {} idiomas · {} escenas · {} decisiones\n",
                                       story::story_summary_json(summary),
                                       kValidationLanguages.size(), node_keys.size(),
                                       choice_keys.size()));
}

common::Status run_validate_story(const std::optional<std::string>& story_path, std::FILE* out) {
  // One load for the summary and the keys: a story on a pipe can be read only once.
  const story::Story story = TRY(load_from_source(story_path));
  const story::StorySummary summary = story::build_story_summary(story);
  const story::LocalizationKeys keys = story::collect_localization_keys(story);
  return print_validation_report(summary, keys.node_keys, keys.choice_keys, out);
}

common::Status run_image_plan(const std::optional<std::string>& story_path, std::FILE* out) {
  const story::Story story = TRY(load_from_source(story_path));
  // Serialising the plan can fail on its own, so it is checked before the newline is appended.
  const std::string json = TRY(story::write_image_plan_json(story::build_image_plan(story)));
  return write_output(out, json + "\n");
}

common::Status run_storyboard_markdown(const std::optional<std::string>& story_path,
                                       std::FILE* out) {
  const story::Story story = TRY(load_from_source(story_path));
  // The Markdown goes out as built, with no newline added, unlike the image plan.
  return write_output(out, story::build_storyboard_markdown(story));
}

common::Status run_export_storyboard(const std::optional<std::string>& output, std::FILE* out) {
  if (!output) return common::fail("--export-storyboard requiere una ruta de salida");
  const fs::path path(*output);
  // Only a non-empty parent is created; a bare file name is written in the current folder.
  if (const fs::path parent = path.parent_path(); !parent.empty()) {
    std::error_code ec;
    // The error_code overload turns a folder failure into a returned Status that names the folder,
    // instead of an exception.
    fs::create_directories(parent, ec);
    if (ec) {
      return std::unexpected(common::Error(common::system_message(ec.value()))
                                 .context(fmt::format("no se pudo crear la carpeta {}",
                                                      common::path_text(parent))));
    }
  }
  // Any story path is ignored here; the folder may already exist when this load fails.
  const story::Story story = TRY(story::load_story());
  TRY(write_whole_file(path, story::build_storyboard_markdown(story)));
  // If this confirmation line cannot be written, the file stays written but the run still fails.
  return write_output(out, fmt::format("storyboard Markdown: {}\n", common::path_text(path)));
}

}  // namespace ossivane::app
