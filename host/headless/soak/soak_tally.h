#pragma once

#include <map>
#include <string>
#include <vector>

namespace headless::soak {

// Memory figures of a run, in KiB. The heap in use rises and falls with what is on screen (a long
// typed text or a deep round holds tens of MiB for a while), but its floor, the least it holds
// over a long stretch, only rises when something leaks: its floor in the second half of the
// warm-up is set against its floor in the last tenth of the run.
struct MemoryFigures {
    long warmRss = 0, rss = 0, peakRss = 0;
    long warmHeapFloor = 0, endHeapFloor = 0, heap = 0;
    long heapMargin = 0;
    bool judged = false;  // runs too short to hold several tours are not judged
    bool bounded() const { return !judged || endHeapFloor <= warmHeapFloor + heapMargin; }
};

// What a soak run saw: frames and entries per screen, rounds per mode, and the events a reader of
// the report wants to know about.
struct SoakTally {
    // Every screen the soak must reach; "garage" is the lobby with its garage open.
    static const std::vector<std::string>& screens();

    struct Screen {
        long frames = 0, entries = 0, jumps = 0;
    };
    struct Rounds {
        long played = 0, cleared = 0, longestFrames = 0;
    };

    long frames = 0;
    std::map<std::string, Screen> byScreen;
    Rounds stage, unlimited;
    long botRounds = 0;
    long relaunches = 0;
    long answers = 0;
    long typedTexts = 0;
    long tutorialResets = 0;
    std::vector<std::string> assertBoxes;  // the "Assert error" texts, the first few
    long assertBoxCount = 0;

    // Screens the run never reached.
    std::vector<std::string> missing() const;
    // One line for the progress report on standard error.
    std::string progressLine(long rssKib, long peakKib, long heapKib) const;
    // The whole report as one JSON object.
    std::string json(double seconds, const MemoryFigures& memory) const;
};

}  // namespace headless::soak
