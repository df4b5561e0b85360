/*
 * Keeps one error record, built on the first call and returned by reference.
 */
#include "platform/vb/Err.h"

namespace qx::vb {

ErrObject& Err() {
  static ErrObject err;
  return err;
}

} // namespace qx::vb
