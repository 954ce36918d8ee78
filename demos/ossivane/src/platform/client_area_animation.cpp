/*
 * Reports that the system gives no answer about client-area animations.
 */
#include "platform/client_area_animation.hpp"

namespace ossivane::platform {

std::optional<bool> client_area_animations() { return std::nullopt; }

}  // namespace ossivane::platform
