#pragma once

#include <string>

class MainGame;

namespace eng {
class Scene;
}

namespace headless {

// The play scene's layer in `scene`, or null.
MainGame* findMainGame(eng::Scene* scene);
// The runner's `play` object: the round's flags and the HUD; null outside a round.
std::string playJson(eng::Scene* scene);

}  // namespace headless
