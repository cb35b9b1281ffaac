// Input records are filled for every player action received and every bot each tick, and
// copied between the network, the bots and the objects: both must stay cheap.
#include <benchmark/benchmark.h>

#include "IO/Input/Input.h"

using namespace kelo::ruv::io;

namespace {

// As a received player action is expanded: six axes and the carried button inputs.
void fillRecord(PlayerInput& input, unsigned int buttons) {
    input = PlayerInput();
    for (int i = PIYaw; i <= PIMouseLookY; ++i) {
        input.setInputIsMapped(PlayerInputMap(i), true);
        input.setInput(PlayerInputMap(i), 0.25f * static_cast<float>(i));
    }
    for (int i = PIFire; i <= PIFlareFire; ++i) {
        input.setInputIsMapped(PlayerInputMap(i), true);
        input.setInput(PlayerInputMap(i), ((buttons >> (i - PIFire)) & 1u) != 0);
    }
}

void BM_PlayerInputFill(benchmark::State& state) {
    PlayerInput input;
    unsigned int buttons = 0x5A5A5A5Au;
    for (auto _ : state) {
        fillRecord(input, buttons);
        buttons = buttons * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(input);
    }
}
BENCHMARK(BM_PlayerInputFill);

void BM_PlayerInputReadButtons(benchmark::State& state) {
    PlayerInput input;
    fillRecord(input, 0x12345678u);
    for (auto _ : state) {
        int set = 0;
        for (int i = 0; i < PlayerInputCount; ++i) set += input.getInputIsSet(PlayerInputMap(i));
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_PlayerInputReadButtons);

void BM_PlayerInputCopy(benchmark::State& state) {
    PlayerInput source;
    fillRecord(source, 0x0F0F0F0Fu);
    PlayerInput target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        target = source;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_PlayerInputCopy);

} // namespace
