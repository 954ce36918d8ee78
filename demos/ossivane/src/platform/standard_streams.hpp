// Descriptors 0, 1 and 2 that the program was started without. Left free, the next file or
// connection the program opens would take one of those numbers, and a diagnostic meant for
// standard error would be written into it.
#pragma once

namespace ossivane::platform {

// Fills each closed standard descriptor with /dev/null, opened in the direction its stream
// does not use, so a use of the closed stream still fails as before. Called first in main;
// when /dev/null cannot be opened, the rest stay closed.
void fill_closed_standard_streams();

}  // namespace ossivane::platform
