#include "Math/MathBase.h"

namespace kelo::ruv {

// The shared constants are constant-initialised, so there is nothing to build or free.
bool initMath() { return true; }
void closeMath() {}

} // namespace kelo::ruv
