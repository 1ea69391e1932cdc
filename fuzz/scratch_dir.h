#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// A folder of this process's own for targets whose loader reads files, removed at exit.
// Under /dev/shm when there is one, so writing an input costs no disk I/O.
class ScratchDir {
  public:
    static ScratchDir& instance() {
        static ScratchDir dir;
        return dir;
    }
    const std::filesystem::path& path() const { return path_; }

    // Writes an input to `name` in the folder and returns its full path.
    std::filesystem::path write(const std::string& name, const uint8_t* data, size_t size) const {
        std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return file;
    }

    // Removes everything in the folder, keeping the folder.
    void clear() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error))
            std::filesystem::remove_all(entry.path(), error);
    }

  private:
    ScratchDir() {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tp-fuzz-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::filesystem::path path_;
};

}  // namespace fuzz
