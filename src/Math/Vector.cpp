#include "Math/Vector.h"

namespace kelo::ruv {

namespace detail {
constinit const Vec3 vec3Zero{0.0f, 0.0f, 0.0f};
constinit const Vec3 vec3Identity{1.0f, 1.0f, 1.0f};
} // namespace detail

} // namespace kelo::ruv
