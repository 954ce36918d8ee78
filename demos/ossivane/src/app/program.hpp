// The program after its arguments are known: the banner, then exactly one mode.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/error.hpp"

namespace ossivane::app {

// "Ossivane portable · 104 imágenes incrustadas · Tamsel Oskern"
std::string banner_line();

// Prints the banner to standard error and runs the mode the arguments choose; tool results
// go to standard output.
[[nodiscard]] common::Status run_program(const std::vector<std::string>& args);

// The exit status for a finished run: 0 on success; 1 after writing the error report (with
// its causes) and a line break to `err`.
int exit_status(const common::Status& result, std::FILE* err);

}  // namespace ossivane::app
