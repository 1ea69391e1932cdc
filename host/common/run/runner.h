#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dump_json.h"
#include "engine/ref.h"
#include "engine/touch.h"
#include "script.h"

namespace headless {

// Drives the engine from a parsed script at 60 frames a second and writes one JSON line per
// "dump". Sections of the dump come from the host: each is a name and a function that returns
// its JSON value.
class Runner {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    void addSection(std::string name, std::function<std::string()> json);
    // Runs `handler` for the script command `name` (for commands the host carries out).
    void addCommand(std::string name, std::function<void(const Command&)> handler);
    // Runs every command in order; returns the process exit status.
    int run(const std::vector<Command>& commands, std::ostream& out);
    // One phase of finger `id` at (x, y) in design units: a finger goes down once and moves,
    // ends or is cancelled only while it is down.
    void touch(eng::TouchPhase phase, int id, float x, float y);
    // Runs `done` once, at the end of the first frame the script steps.
    void onFirstFrame(std::function<void()> done) { firstFrameDone_ = std::move(done); }

  private:
    void frames(long count);
    std::string dump() const;

    std::vector<Section> sections_;
    std::map<std::string, std::function<void(const Command&)>> commands_;
    std::vector<eng::Ptr<eng::Touch>> touches_;
    std::function<void()> firstFrameDone_;
};

}  // namespace headless
