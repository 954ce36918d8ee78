// The authors' modes: story validation against the catalogues, image plan and storyboard.
// They load the story, print to the given stream and never touch the player's files.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "story/catalog.hpp"
#include "story/language.hpp"
#include "story/story_summary.hpp"

namespace ossivane::app {

using CatalogLoader = std::function<common::Result<story::Catalog>(story::Language)>;

// The order in which the validation checks the catalogues.
inline constexpr std::array<story::Language, 11> kValidationLanguages{
    story::Language::English,           story::Language::Spanish,
    story::Language::German,            story::Language::ChineseSimplified,
    story::Language::ChineseTraditional, story::Language::Hindi,
    story::Language::Russian,           story::Language::Japanese,
    story::Language::Korean,            story::Language::Latin,
    story::Language::Esperanto,
};

// Every catalogue must hold the Spanish interface keys and, Spanish aside, every node and
// choice key; the first key missing is the error and nothing is printed. Otherwise prints
// the summary JSON and the localisation line.
[[nodiscard]] common::Status print_validation_report(const story::StorySummary& summary,
                                       const std::vector<std::string>& node_keys,
                                       const std::vector<std::string>& choice_keys,
                                       std::FILE* out,
                                       const CatalogLoader& load = story::load_catalog);

// A given story path is read as a file; without one the story comes from load_story.
[[nodiscard]] common::Status run_validate_story(const std::optional<std::string>& story_path, std::FILE* out);
[[nodiscard]] common::Status run_image_plan(const std::optional<std::string>& story_path, std::FILE* out);
[[nodiscard]] common::Status run_storyboard_markdown(const std::optional<std::string>& story_path,
                                       std::FILE* out);
// Always takes its story from load_story; absent output path: "requiere una ruta de salida".
[[nodiscard]] common::Status run_export_storyboard(const std::optional<std::string>& output, std::FILE* out);

}  // namespace ossivane::app
