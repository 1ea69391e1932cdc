// tumbleport-headless: runs the engine without a window from a script of timed inputs and
// prints JSON state dumps. Usage: tumbleport-headless [--seed N] [--data DIR] [--lang CODE] SCRIPT
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "audio_json.h"
#include "demo_scene.h"
#include "engine/director.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/store.h"
#include "json.h"
#include "runner.h"
#include "script.h"

namespace {

int usage(const std::string& why) {
    std::cerr << "tumbleport-headless: " << why << "\n"
              << "usage: tumbleport-headless [--seed N] [--data DIR] [--lang CODE] SCRIPT\n"
              << "SCRIPT is a file, or - for standard input\n";
    return 2;
}

std::string logSection() {
    std::string json = "[";
    bool first = true;
    for (const auto& line : eng::log::takeLines()) {
        json += (first ? "" : ",") + headless::jsonString(line);
        first = false;
    }
    return json + "]";
}

}  // namespace

int main(int argc, char** argv) {
    long seed = 1;
    std::string data, lang, scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--seed" || arg == "--data" || arg == "--lang") {
            const char* v = value();
            if (!v) return usage(arg + " needs a value");
            if (arg == "--seed") {
                char* end = nullptr;
                seed = std::strtol(v, &end, 10);
                if (*v == '\0' || *end != '\0') return usage("--seed needs a whole number");
            } else {
                (arg == "--data" ? data : lang) = v;
            }
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage("unknown option " + arg);
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return usage("only one script may be given");
        }
    }
    if (scriptPath.empty()) return usage("no script given");

    headless::ParseResult script;
    if (scriptPath == "-") {
        script = headless::parseScript(std::cin);
    } else {
        std::ifstream file(scriptPath);
        if (!file) return usage("cannot read " + scriptPath);
        script = headless::parseScript(file);
    }
    if (!script.error.empty()) {
        std::cerr << "tumbleport-headless: " << scriptPath << ": " << script.error << "\n";
        return 1;
    }

    eng::log::setEcho(false);
    srand48(seed);
    if (!data.empty())
        eng::KeyValueStore::instance().setPath(std::filesystem::path(data) /
                                               eng::KeyValueStore::kFileName);
    if (!lang.empty()) eng::setDeviceLanguage(lang);

    eng::Director& director = eng::Director::instance();
    director.setFrameSize({480, 320});
    director.setDesignResolution({480, 320});
    director.setAnimationInterval(1.0 / 60.0);
    director.runWithScene(headless::makeDemoScene().get());

    headless::Runner runner;
    runner.addSection("scene", [] { return headless::jsonString("demo"); });
    runner.addSection("quads", [&director] {
        return std::to_string(
            static_cast<eng::NullRenderer&>(director.renderer()).displayList().size());
    });
    runner.addSection("audio", headless::takeAudioCallsJson);
    runner.addSection("log", logSection);
    int status = runner.run(script.commands, std::cout);
    director.end();
    return status;
}
