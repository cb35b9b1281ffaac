#include "IO/File/NullCacheManager.h"

namespace kelo::ruv::io {

ICacheManager* cacheManager = nullptr;

IBase* NullCacheManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<NullCacheManager>(iid, outer);
}

IBase* NullCacheManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_ICacheManager) return this;
    return nullptr;
}

} // namespace kelo::ruv::io
