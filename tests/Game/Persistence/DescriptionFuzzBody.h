#pragma once
// What the description reader's fuzz target does with one input, shared with the unit test
// that runs it over cut and mutated files: read the bytes as a mod's "mod.desc" and as a
// level's ".desc", as the mod and level catalogue does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Persistence/ModInfo.h"

namespace kzrtest {

inline void runDescriptionInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo::ruv;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IModInfo::Mod mod;
    ModInfo::readModDescriptionText(mod, text);
    IModInfo::Map map;
    ModInfo::readLevelDescriptionText(mod, map, text, "fuzz.desc");
}

} // namespace kzrtest
