#pragma once

#include "engine/scene.h"

namespace desktop {

// The engine demo shown until the game's first scene exists: the asset pack's pictures and
// animations, labels in the seven languages, a bitmap-font and a character-map label, a menu
// (music on and off), a text field, and a ship that swipes (touch, mouse or keys) move by a cell.
// The back key quits.
eng::Ptr<eng::Scene> makeDemoScene();

}  // namespace desktop
