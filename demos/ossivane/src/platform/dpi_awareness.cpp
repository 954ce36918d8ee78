/*
 * Does nothing here, so calling it changes no process state.
 */
#include "platform/dpi_awareness.hpp"

namespace ossivane::platform {

void declare_dpi_awareness() {}

}  // namespace ossivane::platform
