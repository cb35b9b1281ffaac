#pragma once
// Build and protocol identification of the server, and the names it reports.
#include <string>

namespace kelo::ruv {

class BuildNrUtil {
public:
    // "1.0.2446.12", formatted once into a static buffer.
    static const char* getBuildNrString();
    // The four build number parts packed as major<<28 | minor<<24 | build<<8 | revision.
    static int getNetVersionNumber();
};

// The mod's name: GSModDirectory without everything up to its first '/', lower-cased;
// "(unknown)" when the setting is absent.
std::string getModName();
// The server settings' name, or "KZR server on " and the computer's name when it is empty.
std::string getServerName();
std::string getOS();

} // namespace kelo::ruv
