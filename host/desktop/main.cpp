// tumbleport: the desktop program. Opens a window and runs the engine's scenes in it; see
// --help for the options.
#include <iostream>
#include <string>
#include <vector>

#include "demo/demo_scene.h"
#include "desktop_app.h"
#include "options.h"

int main(int argc, char** argv) {
    desktop::ParsedOptions parsed =
        desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << desktop::usageText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "tumbleport: " << parsed.error << "\n" << desktop::usageText();
        return 2;
    }
    desktop::DesktopApp app(parsed.options);
    if (!app.start(desktop::makeDemoScene)) {
        std::cerr << "tumbleport: cannot start (is there a display?)\n";
        return 1;
    }
    return app.run();
}
