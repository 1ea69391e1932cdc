#pragma once

#include <string>

#include "engine/scene.h"

namespace headless {

// The layer of type T that `scene` holds, or null.
template <class T>
T* findLayer(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    return nullptr;
}

// The runner's `title`, `options` and `tutorial` objects; null when that screen is not on.
std::string titleJson(eng::Scene* scene);
std::string optionsJson(eng::Scene* scene);
std::string tutorialJson(eng::Scene* scene);

}  // namespace headless
