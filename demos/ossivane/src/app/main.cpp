// The ossivane executable: the game and the authors' tools in one program.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "common/process.hpp"
#include "platform/dpi_awareness.hpp"

int main(int argc, char** argv) {
  ossivane::platform::declare_dpi_awareness();
  // A reader that went away must give a write error we report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  ossivane::common::process::set_arguments(std::vector<std::string>(argv, argv + argc));
  return ossivane::app::exit_status(
      ossivane::app::run_program(ossivane::common::process::arguments()), stderr);
}
