#pragma once

#include <string>

namespace eng {
class Scene;
}

namespace headless {

// The runner's `lobby` object: the state machine, the panel texts, the rank gauge, the ship
// list, the garage and the medals; null outside the lobby.
std::string lobbyJson(eng::Scene* scene);

}  // namespace headless
