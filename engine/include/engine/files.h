#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::files {

// The folders that relative file names are looked up in, in order. By default the one folder
// named by the environment variable TP_ASSET_DIR, else, for an installed program, the pack's
// folders under the installation's share/ beside its bin/, else the folder the build puts the
// generated asset pack in.
std::vector<std::string> searchPaths();
void setSearchPaths(std::vector<std::string> paths);
void addSearchPath(std::string path);
// Back to the default folder (reads TP_ASSET_DIR again).
void resetSearchPaths();

// The full path of an existing regular file, or nothing. Absolute names are taken as they are;
// relative ones are tried in each search path in order. A sound named "x.m4a", "x.mp3" or
// "x.caf" that is not there is found as a shipped "x.ogg" or "x.wav".
std::optional<std::string> resolve(const std::string& name);

// The bytes of the file that resolve() finds, or nothing if it is missing or unreadable.
std::optional<std::vector<uint8_t>> readFile(const std::string& name);

}  // namespace eng::files
