#pragma once

#include <ostream>
#include <string>

#include "autopilot.h"
#include "game_host.h"

namespace headless {

// `tumbleport-headless --bot`: the game played by the autopilot instead of a script. One JSON
// line on `out` for every round that ends; stops after `rounds` rounds, or at the game over of
// an unlimited run. Without a data folder the run gets a fresh temporary one, removed at the
// end; without a server address it talks to a score server of its own on loopback.
int runBot(GameOptions options, long rounds, std::ostream& out);

// The JSON line of one ended round of a run with `seed`.
std::string outcomeJson(long seed, const bot::RoundOutcome& round);

}  // namespace headless
