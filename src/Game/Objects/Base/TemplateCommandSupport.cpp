#include "Game/Objects/Base/TemplateCommandSupport.h"

namespace kelo::ruv::world {

bool acceptContentPath(const char* command, const std::string& path) {
    bool climbs = false;
    // ".." as a whole part of the path, with either separator.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) climbs = true;
        start = end + 1;
    }
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                                            (path.size() > 1 && path[1] == ':'));
    if (!absolute && !climbs) return true;
    KZR_INFO << "ObjectTemplate." << command << ": refused the path \"" << path
             << "\" (absolute, or leaving its folder with \"..\")";
    return false;
}

} // namespace kelo::ruv::world
