/*
 * Builds the shared layout at its first use and keeps it.
 */
#include "platform/grid/Carrier.h"

namespace qx::grid {

GridLayout& CarrierLayout() {
  static GridLayout carrier;
  return carrier;
}

void ResetCarrier() { CarrierLayout().Reset(); }

} // namespace qx::grid
