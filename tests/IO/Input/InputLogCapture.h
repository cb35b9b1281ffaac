#pragma once
// Collects the Log messages raised while an object of this class lives.
#include <string>
#include <vector>

#include "Core/Debug.h"

namespace kzrtest {

class InputLogCapture {
public:
    InputLogCapture() {
        kelo::ruv::setDebugCallback(kelo::ruv::DT_Log, &InputLogCapture::record, this);
        kelo::ruv::turnOnAllDebug(kelo::ruv::DT_Log);
    }
    ~InputLogCapture() { kelo::ruv::setDebugCallback(kelo::ruv::DT_Log, nullptr, nullptr); }
    std::vector<std::string> messages;

private:
    static void record(kelo::ruv::DebugType, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void* data) {
        static_cast<InputLogCapture*>(data)->messages.push_back(message);
    }
};

} // namespace kzrtest
