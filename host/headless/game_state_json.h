#pragma once

#include <string>

namespace headless {

// The game state as JSON objects for the runner's dumps.
// `store`: every number, flag and text field of the game-state store (and the start record,
// medals, owned ships and HUD label texts).
std::string storeJson();
// `defaults`: every persisted key of the game that holds a value, with its value.
std::string defaultsJson();
// `pod`: every field of the shuttle holder.
std::string podJson();

}  // namespace headless
