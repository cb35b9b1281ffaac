#pragma once
// A resource that loads or keeps its detail by priority (a render geometry's textures and
// meshes): higher values are wanted sooner. A renderer implements it; this program has none.
#include "Core/Base.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_IResourcePriority = 0x499309FEu;

class IResourcePriority : public IBase {
public:
    virtual void setPriority(float priority) = 0;
};

} // namespace kelo::ruv::io
