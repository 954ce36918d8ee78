/*
 * Decides whether reduced motion is on. A variable value that asks for it wins; otherwise a
 * function that was passed in supplies the system's client-area animation answer.
 * read_reduced_motion binds that function to the platform query.
 */
#include "app/reduced_motion.hpp"

#include <array>
#include <string_view>

#include "common/process.hpp"
#include "common/text.hpp"
#include "platform/client_area_animation.hpp"

namespace ossivane::app {

bool reduced_motion_requested(const std::optional<std::string>& value) {
  if (!value || !common::is_valid_utf8(*value)) return false;
  std::string lowered = *value;
  for (char& c : lowered) {
    // Only ASCII letters change, and UTF-8 multibyte bytes are left alone; so "TRUE" matches but "
    // true" does not.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::string_view, 4> kOn{"1", "on", "yes", "true"};
  for (std::string_view on : kOn) {
    if (lowered == on) return true;
  }
  return false;
}

bool decide_reduced_motion(const std::optional<std::string>& value,
                           const std::function<std::optional<bool>()>& system_animations) {
  if (reduced_motion_requested(value)) return true;
  const std::optional<bool> animations = system_animations();
  // An unknown system answer leaves reduced motion off.
  return animations.has_value() && !*animations;
}

bool read_reduced_motion() {
  return decide_reduced_motion(common::process::env("OSSIVANE_REDUCED_MOTION"),
                               platform::client_area_animations);
}

}  // namespace ossivane::app
