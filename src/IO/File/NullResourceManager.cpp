#include "IO/File/NullResourceManager.h"

namespace kelo::ruv::io {

IResourceManager* resourceManager = nullptr;

IBase* NullResourceManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<NullResourceManager>(iid, outer);
}

IBase* NullResourceManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IResourceManager) return this;
    return nullptr;
}

} // namespace kelo::ruv::io
