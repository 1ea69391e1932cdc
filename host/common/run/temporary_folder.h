#pragma once

#include <string>

namespace headless {

// A fresh folder under the temporary folder ("PREFIXxxxxxx"), removed with all it holds when
// this goes. Its path is empty when it could not be made.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace headless
