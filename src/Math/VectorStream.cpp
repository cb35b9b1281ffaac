#include "Math/VectorStream.h"

#include <istream>
#include <ostream>

namespace kelo::ruv {

namespace {

// Reads count components; a separator character is taken before every component but the
// first. A component is written only when it was read.
std::istream& readComponents(std::istream& is, float* const* components, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            char separator = 0;
            if (!(is >> separator)) return is;
        }
        float value = 0.0f;
        if (!(is >> value)) return is;
        *components[i] = value;
    }
    return is;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const Vec2& v) { return os << v.x << '/' << v.y; }
std::ostream& operator<<(std::ostream& os, const Vec3& v) { return os << v.x << '/' << v.y << '/' << v.z; }
std::ostream& operator<<(std::ostream& os, const Vec4& v) {
    return os << v.x << '/' << v.y << '/' << v.z << '/' << v.w;
}

std::istream& operator>>(std::istream& is, Vec2& v) {
    float* const c[2] = {&v.x, &v.y};
    return readComponents(is, c, 2);
}

std::istream& operator>>(std::istream& is, Vec3& v) {
    float* const c[3] = {&v.x, &v.y, &v.z};
    return readComponents(is, c, 3);
}

std::istream& operator>>(std::istream& is, Vec4& v) {
    float* const c[4] = {&v.x, &v.y, &v.z, &v.w};
    return readComponents(is, c, 4);
}

} // namespace kelo::ruv
