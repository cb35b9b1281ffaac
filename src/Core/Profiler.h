#pragma once
// The engine's scope-timer service, published as the singleton "Profiler". On the server
// it is switched off: every timing, enabling and reporting operation does nothing and it
// always reports itself disabled. Creating it restarts the system clock's exact time.
#include <string>

#include "Core/IClassManager.h"

namespace kelo::ruv {

constexpr unsigned int IID_IProfilerClient = 880301;

class IProfilerClient : public IBase {
public:
    virtual void startGlobalTimer() = 0;
    virtual void stopGlobalTimer() = 0;
    virtual void startTimer(unsigned int& id, const char* name, float guardTime) = 0;
    virtual void stopTimer(unsigned int id) = 0;
    virtual void getTimerIdByName(const char* name, unsigned int& id) = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool getEnable() = 0;
    virtual void pauseVTune(bool pause) = 0;
    virtual bool getEnablePageFaults() const = 0;
    virtual void setEnablePageFaults(bool enable) = 0;
    virtual bool reportToFile(const std::string& fileName) = 0;
};

class Profiler : public IProfilerClient {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit Profiler(bool enabled = false);
    ~Profiler() override = default;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;
    void startGlobalTimer() override {}
    void stopGlobalTimer() override {}
    void startTimer(unsigned int&, const char*, float) override {}
    void stopTimer(unsigned int) override {}
    void getTimerIdByName(const char*, unsigned int&) override {}
    void setEnable(bool) override {}
    bool getEnable() override { return m_enabled; }
    void pauseVTune(bool) override {}
    bool getEnablePageFaults() const override { return m_pageFaults; }
    void setEnablePageFaults(bool enable) override { m_pageFaults = enable; }
    bool reportToFile(const std::string&) override { return true; }

private:
    bool m_enabled;
    bool m_pageFaults = false;
};

// The singleton's slot, and the copy the core module takes when it initialises.
extern IProfilerClient* profiler;
extern IProfilerClient* profilerClient;

} // namespace kelo::ruv
