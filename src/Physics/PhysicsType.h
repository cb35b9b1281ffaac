#pragma once
// The physics kind of an object template, with its text form: "None", "Point",
// "RotationalPoint", "Mesh" (a number of up to three digits is read as its name).
#include <cstdint>
#include <iosfwd>

namespace kelo::ruv::world {

enum class PhysicsType : std::int32_t { None = 0, Point = 1, RotationalPoint = 2, Mesh = 3 };

std::ostream& operator<<(std::ostream& out, PhysicsType type);
std::istream& operator>>(std::istream& in, PhysicsType& type);

} // namespace kelo::ruv::world
