#pragma once
// Questions about the host: its name, the local date and time as text, the page-fault
// count, memory figures and whether a debugger is attached. Also the statistics file-name
// helpers, the (empty) registry reader and the empty debug-draw object of this layer.
#include <ctime>
#include <string>

namespace kelo::ruv {

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    virtual const std::string& getComputerName() const = 0;
    // The current local time as "YYYY-MM-DD hh:mm:ss"; safe on any thread.
    virtual std::string getDateTimeString() const = 0;
    virtual unsigned int getNumberOfPageFaults() const = 0;
    virtual unsigned int getMemoryUsage() const = 0;
    virtual void getMemoryInfo(unsigned int& a, unsigned int& b) const = 0;
    virtual bool getIsDebuggerInstalled() const = 0;
};

class PosixSystemInfo : public ISystemInfo {
public:
    // The host name (at most 254 characters), read once and cached; "unknown" when it
    // cannot be read.
    const std::string& getComputerName() const override;
    std::string getDateTimeString() const override;
    unsigned int getNumberOfPageFaults() const override;
    unsigned int getMemoryUsage() const override { return 0; }
    void getMemoryInfo(unsigned int& a, unsigned int& b) const override { a = b = 0; }
    bool getIsDebuggerInstalled() const override { return false; }

private:
    mutable std::string m_computerName;
};

// The process's one PosixSystemInfo, created on first use.
ISystemInfo* systemInfo();

// Local time formatted as "%Y-%m-%d %H:%M:%S" (localtime_r).
std::string formatLocalDateTime(std::time_t t);

// Statistics file names: prefix, "2446_", host name, "_", date-time text (and ".bin").
std::string makeFilename(const char* prefix);
std::string makePerfFilename(const char* prefix);
// Replaces every character but letters, digits, '.', '/', '\\' and '_' with '_'.
void convertToValidFilename(std::string* name);

// A reader of the Windows registry: there is none, so it finds nothing.
enum RegKeyCategory { RKC_LocalMachine = 0, RKC_CurrentUser = 1 };
class Registry {
public:
    std::string getString(RegKeyCategory, const std::string&) { return std::string(); }
    bool getStringErrorCheck(RegKeyCategory, const std::string&, std::string&) { return false; }
};
extern Registry* registry;

// The empty debug-draw object that the engine creates at start-up.
class DebugDraw {};
extern DebugDraw* debugDraw;

} // namespace kelo::ruv
