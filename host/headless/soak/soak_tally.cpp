/*
 * Turns the counters of a soak run into a list of unreached targets, a one-line progress text and
 * the JSON report. missing() holds the counters against the names of screens(), and json()
 * includes its result. These methods only read the tally, so they can be called in the middle of a
 * run without disturbing it.
 */
#include "soak_tally.h"

#include "json.h"

namespace headless::soak {
namespace {

std::string roundsJson(const SoakTally::Rounds& r) {
    return JsonObject()
        .add("played", r.played)
        .add("cleared", r.cleared)
        .add("longestFrames", r.longestFrames)
        .str();
}

// Whole MiB, rounded down: 2047 KiB prints as "1 MiB".
std::string mib(long kib) {
    return std::to_string(kib / 1024) + " MiB";
}

}  // namespace

const std::vector<std::string>& SoakTally::screens() {
    // These names must equal the keys used in byScreen, or a visited screen is still reported as
    // missing. The list is static, so the returned reference stays valid.
    static const std::vector<std::string> kScreens = {"title", "options", "tutorial",
                                                      "lobby", "garage",  "play"};
    return kScreens;
}

std::vector<std::string> SoakTally::missing() const {
    std::vector<std::string> out;
    for (const std::string& name : screens()) {
        // find is used because operator[] would add an entry and cannot be called in a const
        // method. A screen that was entered but has no frame counted is still missing.
        auto it = byScreen.find(name);
        if (it == byScreen.end() || it->second.frames == 0) out.push_back(name);
    }
    // Rounds are not in byScreen, so each mode is checked by its own counter; a round played but
    // not cleared is enough.
    if (stage.played == 0) out.push_back("stage round");
    if (unlimited.played == 0) out.push_back("unlimited round");
    return out;
}

std::string SoakTally::progressLine(long rssKib, long peakKib, long heapKib) const {
    std::string line = "frame " + std::to_string(frames) + ":";
    for (const auto& [name, screen] : byScreen)
        line += " " + name + "=" + std::to_string(screen.frames);
    line += " rounds=" + std::to_string(stage.played + unlimited.played) +
            " cleared=" + std::to_string(stage.cleared + unlimited.cleared) +
            " rss=" + mib(rssKib) + " peak=" + mib(peakKib) + " heap=" + mib(heapKib);
    return line;
}

std::string SoakTally::json(double seconds, const MemoryFigures& memory) const {
    std::string screensJson = "{";
    // A size above 1 means that something already follows the opening brace, so a comma goes
    // before each item except the first. The map iterates in name order, which keeps the order of
    // the report the same between runs.
    for (const auto& [name, s] : byScreen)
        screensJson += (screensJson.size() > 1 ? "," : "") + jsonString(name) + ":" +
                       JsonObject()
                           .add("frames", s.frames)
                           .add("entries", s.entries)
                           .add("jumps", s.jumps)
                           .str();
    std::string asserts = "[";
    for (const std::string& text : assertBoxes)
        asserts += (asserts.size() > 1 ? "," : "") + jsonString(text);
    std::string missingJson = "[";
    for (const std::string& name : missing())
        missingJson += (missingJson.size() > 1 ? "," : "") + jsonString(name);
    // The lists are built without their closing bracket, which is added here as they go in through
    // raw. memoryBounded is also true when the run was not judged, so it has meaning only together
    // with memoryJudged.
    return JsonObject()
        .add("frames", frames)
        .add("seconds", seconds)
        .raw("screens", screensJson + "}")
        .raw("stageRounds", roundsJson(stage))
        .raw("unlimitedRounds", roundsJson(unlimited))
        .add("botRounds", botRounds)
        .add("relaunches", relaunches)
        .add("answers", answers)
        .add("typedTexts", typedTexts)
        .add("tutorialResets", tutorialResets)
        .add("assertBoxCount", assertBoxCount)
        .raw("assertBoxes", asserts + "]")
        .add("warmRssKib", memory.warmRss)
        .add("rssKib", memory.rss)
        .add("peakRssKib", memory.peakRss)
        .add("warmHeapFloorKib", memory.warmHeapFloor)
        .add("endHeapFloorKib", memory.endHeapFloor)
        .add("heapKib", memory.heap)
        .add("heapMarginKib", memory.heapMargin)
        .add("memoryJudged", memory.judged)
        .add("memoryBounded", memory.bounded())
        .raw("missing", missingJson + "]")
        .str();
}

}  // namespace headless::soak
