#pragma once

#include "engine/scene.h"

namespace desktop {

// The engine demo shown until the game's first scene exists: the asset pack's pictures,
// animations, a menu, and a ship that swipes (touch, mouse or keys) move by one cell.
eng::Ptr<eng::Scene> makeDemoScene();

}  // namespace desktop
