#include "devices/family.h"

namespace fots {

// The family modules register here as they are written; a type whose family is not yet
// created dispatches as an unserved one.
Families::Families() = default;

} // namespace fots
