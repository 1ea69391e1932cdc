#pragma once

#include <string>

namespace headless {

// The audio calls recorded since the previous call, as a JSON array of objects
// ({"op":"playEffect","name":"x.m4a","loop":false,"handle":3}); empty when the installed back
// end does not record.
std::string takeAudioCallsJson();

}  // namespace headless
