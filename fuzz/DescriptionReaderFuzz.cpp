// libFuzzer target: the mod and level description reader (XML document layer and the
// catalogue's field reading) on arbitrary bytes. Seeds: fuzz/seeds/description_fuzz (a mod
// description, a level description and a file cut inside a UTF-8 character).
#include <cstddef>
#include <cstdint>

#include "Core/Debug.h"
#include "Game/Persistence/DescriptionFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        kelo::ruv::turnOffAllDebug(kelo::ruv::DT_Log); // bad numbers are logged; keep the run fast
        return true;
    }();
    (void)quiet;
    kzrtest::runDescriptionInput(data, size);
    return 0;
}
