#include "platform/write_signals.hpp"

#include <csignal>

namespace ossivane::platform {

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ossivane::platform
