#pragma once
// Text form of vectors, as console arguments and results use it: the components in the
// stream's float format joined by "/". Reading takes a number, one separator character
// (any non-blank character), a number and so on; blanks before each number and separator
// are skipped. Each component is stored as soon as it is read; at the first component
// that does not read the stream fails and that component and the rest keep their values.
#include <iosfwd>

#include "Math/Vector.h"

namespace kelo::ruv {

std::ostream& operator<<(std::ostream& os, const Vec2& v);
std::ostream& operator<<(std::ostream& os, const Vec3& v);
std::ostream& operator<<(std::ostream& os, const Vec4& v);
std::istream& operator>>(std::istream& is, Vec2& v);
std::istream& operator>>(std::istream& is, Vec3& v);
std::istream& operator>>(std::istream& is, Vec4& v);

} // namespace kelo::ruv
