/*
 * Runs the command through popen and collects its output up to end of file, without reporting the
 * exit status.
 */
#include "command_output.h"

#include <cstdio>

namespace tptest {

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

}  // namespace tptest
