#include "Game/Main/SingletonServer.h"

#include "Core/IClassManager.h"

namespace kelo::ruv {

geom::INametagManager* SingletonServer::m_iNametagManager = nullptr;

void SingletonServer::init() {
    void* found = classManager ? classManager->getSingleton("NametagManager") : nullptr;
    if (found) {
        m_iNametagManager = static_cast<geom::INametagManager*>(found);
        return;
    }
    // Lives for the rest of the process: callers hold the pointer without counting.
    static geom::NullNametagManager nullManager;
    m_iNametagManager = &nullManager;
}

} // namespace kelo::ruv
