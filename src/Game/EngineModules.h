#pragma once

namespace kelo::ruv {

// Makes the modules of this program's libraries creatable by the engine set-up.
void registerEngineModules();

} // namespace kelo::ruv
