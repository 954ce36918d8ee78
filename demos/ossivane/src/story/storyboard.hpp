// The storyboard: the whole story as one Markdown script with an image sheet per node.
#pragma once

#include <string>

#include "story/story.hpp"

namespace ossivane::story {

// Every node in story order, locked ones included. Never fails on a validated story.
std::string build_storyboard_markdown(const Story& story);

}  // namespace ossivane::story
