#pragma once

#include <string>

namespace tptest {

// What a shell command prints on standard output; empty when it cannot be run.
std::string commandOutput(const std::string& command);

}  // namespace tptest
