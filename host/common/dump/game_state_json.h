#pragma once

#include <string>
#include <vector>

#include "script.h"

namespace headless {

// The game state as JSON objects for the runner's dumps.
// `store`: every number, flag and text field of the game-state store (and the start record,
// medals, owned ships and HUD label texts).
std::string storeJson();
// `defaults`: every persisted key of the game that holds a value, with its value.
std::string defaultsJson();
// Every persisted key of the game that holds a value, as the "set" that writes it: args KEY,
// TYPE and VALUE, numbers the value of an int or a double.
std::vector<Command> persistedKeySets();
// `pod`: every field of the shuttle holder.
std::string podJson();

}  // namespace headless
