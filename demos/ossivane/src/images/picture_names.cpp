/*
 * Maps story keys to picture names. A background key holding a path separator is used as it is,
 * and any other key gets the room prefix. Illustration candidates come in the order to try, and a
 * name equal to the previous one is dropped.
 */
#include "images/picture_names.hpp"

#include <fmt/format.h>

namespace ossivane::images {

std::string room_background_picture(std::string_view key) {
  if (key.find_first_of("/\\") != std::string_view::npos) return std::string(key);
  return fmt::format("native_1080p/bg/bg_{}", key);
}

std::vector<std::string> illustration_candidates(const std::optional<std::string>& visual_asset,
                                                 std::string_view node_id) {
  std::vector<std::string> names;
  auto add = [&](std::string name) {
    if (names.empty() || names.back() != name) names.push_back(std::move(name));
  };
  if (visual_asset) add(*visual_asset);
  add(fmt::format("native_1080p/cg/cg_{}", node_id));
  add(fmt::format("native_1080p/cg/{}", node_id));
  return names;
}

}  // namespace ossivane::images
