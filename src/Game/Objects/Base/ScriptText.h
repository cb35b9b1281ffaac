#pragma once
// Number and vector forms of template script lines: the default stream format (six
// significant digits, the shorter of fixed and scientific), vectors joined by "/".
#include <sstream>
#include <string>

#include "Math/Vector.h"
#include "IO/Stream.h"

namespace kelo::ruv::world::script {

template <class T>
std::string num(T value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

inline std::string vec(const Vec3& v) { return num(v.x) + "/" + num(v.y) + "/" + num(v.z); }
inline std::string pair(float a, float b) { return num(a) + "/" + num(b); }

// Writes the text in one write; true when the stream took all of it (an empty text too).
inline bool writeAll(io::IStream* stream, const std::string& text) {
    if (!stream) return false;
    if (text.empty()) return true;
    return stream->write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
}

// True when some component's magnitude exceeds the tolerance.
inline bool anyAbove(const Vec3& v, float tolerance) {
    return v.x > tolerance || v.x < -tolerance || v.y > tolerance || v.y < -tolerance || v.z > tolerance ||
           v.z < -tolerance;
}

} // namespace kelo::ruv::world::script
