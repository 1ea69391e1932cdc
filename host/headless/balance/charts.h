#pragma once

// The charts of a balance report, drawn from its figures.
#include <string>
#include <vector>

#include "figures.h"

namespace balance {

struct Chart {
    std::string file;  // "clear_rate.svg", ...
    std::string title;
    std::string svg;
};

std::vector<Chart> balanceCharts(const Figures& figures);

std::string modeName(int mode);

}  // namespace balance
