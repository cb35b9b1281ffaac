#pragma once
// A screen text writer for debugging statistics, found as the named singleton
// "DebugTextWriterFixed". The dedicated server registers none; without it nothing is drawn.
#include <string>

namespace kelo::ruv::world {

class IDebugTextWriter {
public:
    virtual ~IDebugTextWriter() = default;
    virtual void drawText(int x, int y, const std::string& text) = 0;
};

} // namespace kelo::ruv::world
