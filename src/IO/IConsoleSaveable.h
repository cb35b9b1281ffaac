#pragma once
// Things that can write themselves back as console-script lines (objects, templates,
// players, template components).
#include "Core/Base.h"

namespace kelo::ruv::io {

class IStream;

constexpr unsigned int IID_IConsoleSaveable = 923378943u;

class IConsoleSaveable : public IBase {
public:
    // True when the stream took the whole script.
    virtual bool makeScript(IStream* stream) = 0;
};

} // namespace kelo::ruv::io
