#pragma once
// Counts every allocation of a benchmark program (the program links AllocationCounter.cpp,
// which replaces the global operator new), so that a benchmark can report how many
// allocations one iteration makes in steady state.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace kzrbench {

// Allocations made by the program so far.
std::uint64_t allocationCount();

// Sets the counter `name` to the allocations per iteration made between construction and
// destruction (place it before the timed loop).
class AllocationsPerIteration {
public:
    explicit AllocationsPerIteration(benchmark::State& state, const char* name = "allocs/iter")
        : m_state(state), m_name(name), m_start(allocationCount()) {}
    ~AllocationsPerIteration() {
        const auto n = m_state.iterations();
        m_state.counters[m_name] = n ? double(allocationCount() - m_start) / double(n) : 0.0;
    }
    AllocationsPerIteration(const AllocationsPerIteration&) = delete;
    AllocationsPerIteration& operator=(const AllocationsPerIteration&) = delete;

private:
    benchmark::State& m_state;
    const char* m_name;
    std::uint64_t m_start;
};

} // namespace kzrbench
