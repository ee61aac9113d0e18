// Stop judging.
#include "run/controller_platform.h"

namespace rs {

void ControllerPlatform::check() {}

}  // namespace rs
