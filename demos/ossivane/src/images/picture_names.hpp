// How the story's keys become picture names: a room's background key and a node's
// illustration. The play screen draws by these rules and a test holds the built-in story to
// them, so a renamed picture cannot silently fall back to procedural art.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ossivane::images {

// A key holding a slash or a backslash names the picture itself; any other key is a room
// under "native_1080p/bg/bg_<key>".
[[nodiscard]] std::string room_background_picture(std::string_view key);

// The pictures to try for a node's illustration, in order: the visual asset (when present,
// even empty), "native_1080p/cg/cg_<node>", "native_1080p/cg/<node>"; a name equal to the one
// before it is left out.
[[nodiscard]] std::vector<std::string> illustration_candidates(
    const std::optional<std::string>& visual_asset, std::string_view node_id);

}  // namespace ossivane::images
