#include "Core/SystemInfo.h"

#include <cctype>
#include <sys/resource.h>
#include <unistd.h>

namespace kelo::ruv {

namespace {
Registry g_registry;
} // namespace
Registry* registry = &g_registry;
DebugDraw* debugDraw = nullptr;

ISystemInfo* systemInfo() {
    static PosixSystemInfo info;
    return &info;
}

const std::string& PosixSystemInfo::getComputerName() const {
    if (!m_computerName.empty()) return m_computerName;
    char name[255];
    if (gethostname(name, sizeof name) != 0) {
        m_computerName = "unknown";
    } else {
        name[254] = '\0';
        m_computerName = name;
        if (m_computerName.empty()) m_computerName = "unknown";
    }
    return m_computerName;
}

std::string formatLocalDateTime(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::string();
    char buf[79];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(buf, n);
}

std::string PosixSystemInfo::getDateTimeString() const { return formatLocalDateTime(std::time(nullptr)); }

unsigned int PosixSystemInfo::getNumberOfPageFaults() const {
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<unsigned int>(usage.ru_majflt);
}

void convertToValidFilename(std::string* name) {
    if (!name) return;
    for (char& c : *name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '.' && c != '/' && c != '\\' && c != '_') c = '_';
    }
}

std::string makePerfFilename(const char* prefix) {
    std::string name = prefix ? prefix : "";
    name += "2446_";
    name += systemInfo()->getComputerName();
    name += "_";
    name += systemInfo()->getDateTimeString();
    convertToValidFilename(&name);
    return name;
}

std::string makeFilename(const char* prefix) {
    std::string name = makePerfFilename(prefix) + ".bin";
    convertToValidFilename(&name);
    return name;
}

} // namespace kelo::ruv
