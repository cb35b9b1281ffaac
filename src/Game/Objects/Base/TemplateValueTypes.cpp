#include "Game/Objects/Base/TemplateValueTypes.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

#include "IO/Console/ConsoleStreamType.h"

namespace kelo::ruv::world {

namespace {

struct GripName {
    PhysicsGripFlags flag;
    const char* name;
    const char* constant;
};
constexpr GripName gripNames[] = {
    {PGFNoGrip, "PGFNoGrip", "c_PGFNoGrip"},
    {PGFContactGrip, "PGFContactGrip", "c_PGFContactGrip"},
    {PGFRollGrip, "PGFRollGrip", "c_PGFRollGrip"},
    {PGFEngineGrip, "PGFEngineGrip", "c_PGFEngineGrip"},
    {PGFRollGripWhenOccupied, "PGFRollGripWhenOccupied", "c_PGFRollGripWhenOccupied"},
    {PGFDummyGrip, "PGFDummyGrip", "c_PGFDummyGrip"},
    {PGFStaticFriction, "PGFStaticFriction", "c_PGFStaticFriction"},
    {PGFEngineDummyGrip, "PGFEngineDummyGrip", "c_PGFEngineDummyGrip"},
};

const char* gripName(long value) {
    // Single flags above PGFNoGrip; everything else writes as PGFNoGrip.
    for (const GripName& g : gripNames)
        if (g.flag != PGFNoGrip && g.flag == value) return g.name;
    return "PGFNoGrip";
}

} // namespace

std::istream& operator>>(std::istream& in, PhysicsGripFlags& flag) {
    std::string word;
    if (!(in >> word)) return in;
    std::string numeric;
    if (word.size() <= 3) {
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        if (end != word.c_str()) numeric = gripName(value);
    }
    flag = PGFNoGrip;
    for (const GripName& g : gripNames) {
        if (word == g.name || word == g.constant || numeric == g.name) {
            flag = g.flag;
            break;
        }
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, PhysicsGripFlags flag) { return out << gripName(flag); }

KZR_DEFINE_CONSOLE_STREAM_TYPE(physicsTypeConsole, PhysicsType, "PhysicsType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(physicsGripFlagsConsole, PhysicsGripFlags, "PhysicsGripFlags")

} // namespace kelo::ruv::world
