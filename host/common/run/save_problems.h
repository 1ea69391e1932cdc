#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace headless {

// Tells on `err` each cause of a failed flush of the key/value store once, as
// "PROGRAM: progress cannot be saved: CAUSE": the run goes on, but what it changed is lost.
class SaveProblemReporter {
  public:
    SaveProblemReporter(std::string program, std::ostream& err)
        : program_(std::move(program)), err_(err) {}
    // Tells the causes noted since the last call.
    void report();
    // Whether any flush of the run failed.
    bool anyFailed() const { return told_ > 0; }

  private:
    std::string program_;
    std::ostream& err_;
    size_t told_ = 0;
};

}  // namespace headless
