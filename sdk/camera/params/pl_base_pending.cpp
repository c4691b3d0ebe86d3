// Settings of the parameter layer whose own code lands with their units
// (defects). The start-time
// set-up and the first open already call each at its place with the value
// the layer holds; until its unit overrides or fills it, each does nothing.
#include "camera/object/pl_base.h"

namespace bcam {

void PlBase::InitDefect() {}

}  // namespace bcam
