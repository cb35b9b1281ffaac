#pragma once
// The process's clock object: the simulated exact time (real time scaled by a simulation
// rate in percent, advanced once per engine frame or by a fixed step), the wall-clock time
// since the last reset, a processor-cycle rate, an FPU error counter and sleeping.
// main creates the one System and keeps it in g_system; the core module publishes it as
// the singleton "System".
#include <cstdint>

#include "Core/Base.h"

namespace kelo::ruv {

class ISystem : public IBase {
public:
    virtual double getExactTime() = 0;
    virtual double getWallClockTime() = 0;
    // Suspends the calling thread; returns the result of nanosleep. Zero or less returns at once.
    virtual int sleep(int milliseconds) = 0;
    virtual int getSimulationRate() = 0;
    virtual float getSimulationRatio() = 0;
    virtual void storeAndTurnOffFPUExceptions() = 0;
    virtual void restoreFPUExceptions() = 0;
};

class System : public ISystem {
    KZR_IMPLEMENT_REFCOUNT
public:
    System() = default;
    ~System() override = default;

    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    double getExactTime() override { return m_exactTime; }
    double getWallClockTime() override;
    int sleep(int milliseconds) override;
    int getSimulationRate() override { return m_simulationRate; }
    float getSimulationRatio() override { return static_cast<float>(m_simulationRate) / 100.0f; }
    void storeAndTurnOffFPUExceptions() override {}
    void restoreFPUExceptions() override {}

    // Restarts the exact time at now. The first reset of the process also measures the
    // processor's cycle rate.
    void resetExactTime();
    // Advances the exact time by the real time since the last advance, scaled by the rate.
    void advanceExactTime();
    // Advances by a fixed step of real microseconds (demo playback), scaled by the rate.
    void advanceExactTime(unsigned int microseconds);
    void setSimulationRate(int percent) { m_simulationRate = percent; }
    std::int64_t getProcessorCyclesPerSecond() const { return m_cyclesPerSecond; }

    void increaseFpuErrorCount() { ++m_fpuErrorCount; }
    int getFpuErrorCount() const { return m_fpuErrorCount; }
    void resetFpuErrorCount() { m_fpuErrorCount = 0; }

private:
    void advanceSimulated(std::int64_t realDelta);

    int m_simulationRate = 100;
    double m_exactTime = 0.0;
    std::int64_t m_cyclesPerSecond = 0;
    int m_fpuErrorCount = 0;
};

// The process's System (null until main creates it).
extern System* g_system;

} // namespace kelo::ruv
