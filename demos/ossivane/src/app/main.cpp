// The ossivane executable: the game and the authors' tools in one program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "common/process.hpp"
#include "platform/dpi_awareness.hpp"
#include "platform/standard_streams.hpp"
#include "platform/write_signals.hpp"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream must not lend its number to one.
  ossivane::platform::fill_closed_standard_streams();
  ossivane::platform::declare_dpi_awareness();
  // A reader that went away or a file-size limit must give a write error we report, not a
  // silent death.
  ossivane::platform::ignore_write_signals();
  ossivane::common::process::set_arguments(std::vector<std::string>(argv, argv + argc));
  return ossivane::app::exit_status(
      ossivane::app::run_program(ossivane::common::process::arguments()), stderr);
}
