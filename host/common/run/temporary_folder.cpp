/*
 * Makes a uniquely named folder with mkdtemp and deletes it on destruction, ignoring filesystem
 * errors.
 */
#include "temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace headless {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / (prefix + "XXXXXX")).string();
    // mkdtemp fills in the six X characters in place, so `pattern` is the real name only after
    // success.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
}

}  // namespace headless
