#pragma once
// Progress of a level load. Loading code divides a load into weighted parts, the file
// manager counts every file it touches, and a registered load callback (which turns the
// counts into a percentage) is called at most once per interval while the load runs.
// One instance for the process: the global loadStat, published as the singleton "LoadStat".
#include <cstdint>
#include <string>

namespace kelo::ruv {

// The data of a load-part event ("ECCoreCEUpdateLoadStats").
struct NextLoadPart {
    std::uint32_t count; // counter increments the part is expected to make
    float weight;        // the part's share of the whole load
    const char* name;    // description, may be null
};

class LoadStat {
public:
    using Callback = void (*)();

    LoadStat();

    void resetLoadStats();
    // Starts the next part: its span follows the previous one, 0.15 per unit of weight.
    void setNextLoadPart(NextLoadPart* part);
    void setCurrentFile(const std::string& file) { m_currentFile = file; }
    void incLoadCounter(int n);
    static void setSecondsBetweenCallbacks(double seconds) { secondsBetweenUpdate = seconds; }
    static double getSecondsBetweenCallbacks() { return secondsBetweenUpdate; }
    void executeLoadCallback();
    void registerAtIncLoadCallback(Callback callback) { m_atIncLoadCallback = callback; }
    void registerLoadCallback(Callback callback);
    void unregisterLoadCallback();
    std::string report() const;

    Callback m_loadCallback = nullptr;
    Callback m_atIncLoadCallback = nullptr;
    bool m_inCallback = false;
    bool m_loadFinished = false;
    std::string m_currentFile;
    std::string m_currentPart;
    float m_loadStartTime = -1.0f;
    std::uint32_t m_loadCounter = 0;
    std::uint32_t m_expectedCount = 0;
    std::int32_t m_fileLookupCount = 0;
    float m_partStart = 0.0f;
    float m_partEnd = 0.0f;

    static double secondsBetweenUpdate; // default 0.5
    static double nextCallTime;         // wall-clock seconds of the next allowed callback
    static std::int32_t internalDummyCount;

private:
    std::uint32_t m_nonLinearJumps = 0;
};

extern LoadStat* loadStat;

} // namespace kelo::ruv
