// The node text revealed like a typewriter: 72 grapheme clusters a second from the reveal's
// start, at least one from the first paint on.
#pragma once

#include <string_view>

#include "state/app.hpp"

namespace ossivane::screens {

inline constexpr float kRevealClustersPerSecond = 72.0f;

// The shown part of the scene's text, byte for byte a prefix of it (a view into the App's
// scene view). Sets text_revealed once every cluster is shown; an empty text is revealed at
// once. Without a scene view the result is empty and nothing changes.
std::string_view typewriter_prefix(state::App& app);

}  // namespace ossivane::screens
