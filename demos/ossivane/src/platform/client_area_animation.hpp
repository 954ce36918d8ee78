// The system's setting for animations inside windows, which the game follows unless the
// environment already asks for reduced motion.
#pragma once

#include <optional>

namespace ossivane::platform {

// Whether the system shows client-area animations; none when it gives no answer. Linux has no
// such setting, so the answer is always none there.
std::optional<bool> client_area_animations();

}  // namespace ossivane::platform
