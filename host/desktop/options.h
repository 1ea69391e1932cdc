#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// What the command line asks of the desktop program.
struct Options {
    int windowWidth = 960, windowHeight = 640;  // screen pixels
    std::optional<long> seed;                   // none: seeded from the clock
    std::string dataDir;                        // where the key/value store lives; empty: default
    std::string language;                       // device language override; empty: the locale's
    bool mute = false;
    std::string serverUrl;   // the score server's base address; empty: the setting's default
    std::string startScene;  // title, options, tutorial, lobby or play; empty: as at launch
    int mode = 0;            // play mode for the first round (1 stage, 2 unlimited); 0: as stored
    int round = 0;           // the first round to play; 0: as stored
    bool gles = false;       // ask for OpenGL ES 2.0 rather than desktop GL
    bool adSlot = false;     // draw a placeholder where the game's advertising banner would stand
    bool bot = false;        // the autopilot plays
    int previewRound = 0;    // opens the field preview of this round when set
    int previewMode = 0;     // its play mode (1 stage, 2 unlimited)
    int previewMoves = 0;    // cells the preview climbs on its own first
    std::string screenshotFile;    // written after the last frame when set
    int frames = 0;                // quit after this many frames; 0 runs until closed
    bool stats = false;            // print the render statistics once a second
    bool firstFrameClock = false;  // print the monotonic clock once the first frame is shown
    std::string recordFile;        // the session is recorded there as a runner script when set
};

struct ParsedOptions {
    Options options;
    std::string error;    // set when the command line is wrong
    std::string warning;  // set when an option's value was replaced by a fallback
    bool help = false;
    bool version = false;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace desktop
