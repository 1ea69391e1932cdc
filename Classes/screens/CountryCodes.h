#pragma once

#include <string>
#include <vector>

// The countries a player may fly for, in the order the options list them; each is also the base
// name of its flag picture ("%s.png").
const std::vector<std::string>& countryCodeList();
