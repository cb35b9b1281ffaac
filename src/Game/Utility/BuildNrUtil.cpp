#include "Game/Utility/BuildNrUtil.h"

#include <cstdio>

#include "Core/ISettingsRepostitory.h"
#include "Core/StringUtil.h"

namespace kelo::ruv {

namespace {
constexpr int BuildMajor = 1;
constexpr int BuildMinor = 0;
constexpr int BuildNumber = 2446;
constexpr int BuildRevision = 12;
} // namespace

const char* BuildNrUtil::getBuildNrString() {
    static char buffer[64] = {};
    if (!buffer[0]) std::snprintf(buffer, sizeof buffer, "%i.%i.%i.%i", BuildMajor, BuildMinor, BuildNumber, BuildRevision);
    return buffer;
}

int BuildNrUtil::getNetVersionNumber() {
    return static_cast<int>((static_cast<unsigned int>(BuildMajor) << 28) | (static_cast<unsigned int>(BuildMinor) << 24) |
                            (static_cast<unsigned int>(BuildNumber) << 8) | static_cast<unsigned int>(BuildRevision));
}

std::string getModName() {
    const std::string unknown = "(unknown)";
    std::string dir = settings ? settings->stringGet("GSModDirectory", unknown) : unknown;
    const std::size_t slash = dir.find('/');
    if (slash == std::string::npos) return dir;
    dir.erase(0, slash + 1);
    setLowerCase(dir);
    return dir;
}

std::string getOS() { return "linux"; }

} // namespace kelo::ruv
