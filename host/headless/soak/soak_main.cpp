#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "soak.h"
#include "whole_number.h"

namespace headless::soak {
namespace {

constexpr const char* kSynopsis =
    "usage: tumbleport-headless --soak FRAMES [--seed N] [--data DIR]\n";

int usage(const std::string& why) {
    std::cerr << "tumbleport-headless: " << why << "\n"
              << kSynopsis << "(--help lists the options)\n";
    return 2;
}

bool parseLong(std::string_view s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool soakRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--soak") return true;
    return false;
}

int soakMain(int argc, char** argv) {
    SoakOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout
                << kSynopsis
                << "Plays FRAMES frames through every screen with random touches, swipes,\n"
                   "back keys and typed text, tours of the screens and stretches of bot\n"
                   "play, answering the game's requests at random. Progress goes to standard\n"
                   "error every 100,000 frames, the report to standard output as one line\n"
                   "of JSON. Exits 1 when a screen was never reached or, in a run of 400,000\n"
                   "frames or more, the heap in use grew by more than its margin after the\n"
                   "warm-up.\n"
                   "  --seed N    seed of the soak's and the game's random numbers (default 1)\n"
                   "  --data DIR  folder of the saved settings and progress (default: a\n"
                   "              fresh temporary folder, removed at the end)\n";
            return 0;
        }
        if (arg != "--soak" && arg != "--seed" && arg != "--data")
            return usage("unknown option " + arg + " for --soak");
        if (i + 1 >= argc) return usage(arg + " needs a value");
        std::string value = argv[++i];
        long n = 0;
        if (arg == "--soak") {
            if (!parseLong(value, n) || n < 1) return usage("--soak needs a positive frame count");
            options.frames = n;
        } else if (arg == "--seed") {
            if (std::string why = headless::readWholeNumber("--seed", value, n); !why.empty())
                return usage(why);
            options.seed = n;
        } else {
            options.dataDir = value;
        }
    }
    return runSoak(options, std::cout, std::cerr);
}

}  // namespace headless::soak
