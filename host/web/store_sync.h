#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

namespace web {

// Keeps the page's copy of the store in IndexedDB in step with the store's file: whenever the
// file has changed (after a flush), the folder is written through to IndexedDB.
class StoreSync {
  public:
    explicit StoreSync(std::string file) : file_(std::move(file)) {}
    // Looks at the file; writes it through when it changed since the last look.
    void check();

  private:
    std::string file_;
    struct timespec modified_ {};
    off_t size_ = -1;
};

}  // namespace web
