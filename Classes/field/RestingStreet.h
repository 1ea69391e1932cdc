#pragma once

#include "field/StreetParent.h"

// The empty row of the rest rhythm: nothing to hit, nothing to credit, never drawn.
class RestingStreet : public StreetParent {};
