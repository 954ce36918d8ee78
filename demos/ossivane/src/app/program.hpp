// The program after its arguments are known: the banner, then exactly one mode.
#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"

namespace ossivane::app {

// "Ossivane portable · 104 imágenes incrustadas · Tamsel Oskern"
std::string banner_line();

// Prints the banner to standard error and runs the mode the arguments choose; tool results
// go to standard output.
common::Status run_program(const std::vector<std::string>& args);

}  // namespace ossivane::app
