#pragma once
// The program-wide carrier of grid layouts (the hidden grid of the logo window): one layout that
// any window may load a layout into, read settings from, or hand on. It holds whatever was written
// last; nothing restores an earlier content.

#include "platform/grid/GridLayout.h"

namespace qx::grid {

GridLayout& CarrierLayout();

// Back to a new grid's layout (for tests).
void ResetCarrier();

} // namespace qx::grid
