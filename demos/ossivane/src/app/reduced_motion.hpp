// Whether the game runs without fades and easing: asked for by OSSIVANE_REDUCED_MOTION, else
// by the system's animation setting.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ossivane::app {

// Whether the variable's value (none when unset) asks for reduced motion: after lower-casing
// its ASCII letters it is exactly "1", "on", "yes" or "true". Blanks count; invalid UTF-8 never
// asks.
bool reduced_motion_requested(const std::optional<std::string>& value);

// The variable when it asks; otherwise the system, which turns reduced motion on only when it
// answers that client-area animations are off. The system is not asked when the variable asks.
bool decide_reduced_motion(const std::optional<std::string>& value,
                           const std::function<std::optional<bool>()>& system_animations);

// The decision for this process: its environment and the platform's answer.
bool read_reduced_motion();

}  // namespace ossivane::app
