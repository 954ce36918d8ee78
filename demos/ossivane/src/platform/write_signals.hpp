// Signals that a failed write would otherwise raise: a reader that went away (SIGPIPE) and a
// file-size limit (SIGXFSZ). Ignored, the write fails with EPIPE or EFBIG and takes its
// ordinary failure path (a message, nothing lost) instead of killing the process.
#pragma once

namespace ossivane::platform {

// For the whole process; the program calls it once at start.
void ignore_write_signals();

}  // namespace ossivane::platform
