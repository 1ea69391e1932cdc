#pragma once

#include "engine/scene.h"

namespace headless {

// A small scene that shows the engine at work until the game's own scenes exist: a sprite that
// slides back and forth, and a layer that logs touches and the back key.
eng::Ptr<eng::Scene> makeDemoScene();
bool isDemoScene(const eng::Scene* scene);

}  // namespace headless
