#pragma once

#include <string>

#include "engine/scene.h"

namespace headless {

// The layer of type T that `scene` holds, or null.
template <class T>
T* findLayer(eng::Scene* scene) {
    return scene ? scene->firstChildOfType<T>() : nullptr;
}

// The runner's `title`, `options` and `tutorial` objects; null when that screen is not on.
std::string titleJson(eng::Scene* scene);
std::string optionsJson(eng::Scene* scene);
std::string tutorialJson(eng::Scene* scene);

}  // namespace headless
