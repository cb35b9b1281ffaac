#pragma once
// A class manager that offers a given list of classes, installed as the process's registry
// (classManager) while the object lives; the registry in place before comes back after.
#include <utility>
#include <vector>

#include "Core/ClassManager.h"

namespace kzrtest {

class ScopedClassRegistry {
public:
    explicit ScopedClassRegistry(std::vector<kelo::ruv::ClassRegInfo> classes)
        : m_previous(kelo::ruv::classManager), m_registry(new kelo::ruv::ClassManager),
          m_server(new Server(std::move(classes))) {
        m_registry->registerServer(m_server);
        kelo::ruv::classManager = m_registry;
    }
    ~ScopedClassRegistry() {
        m_registry->unregisterServer(m_server);
        m_server->release();
        m_registry->release();
        kelo::ruv::classManager = m_previous;
    }
    ScopedClassRegistry(const ScopedClassRegistry&) = delete;
    ScopedClassRegistry& operator=(const ScopedClassRegistry&) = delete;

    kelo::ruv::ClassManager* manager() const { return m_registry; }

private:
    class Server : public kelo::ruv::IClassServer {
        KZR_IMPLEMENT_REFCOUNT
    public:
        explicit Server(std::vector<kelo::ruv::ClassRegInfo> classes) : m_classes(std::move(classes)) {}
        kelo::ruv::IBase* queryInterface(unsigned int iid) override {
            return (iid == kelo::ruv::IID_IBase || iid == kelo::ruv::IID_IClassServer) ? this : nullptr;
        }
        void getClassList(std::vector<kelo::ruv::ClassRegInfo>& c) override {
            c.insert(c.end(), m_classes.begin(), m_classes.end());
        }
        void getSingletonList(std::vector<kelo::ruv::SingletonRegInfo>&) override {}

    private:
        std::vector<kelo::ruv::ClassRegInfo> m_classes;
    };

    kelo::ruv::IClassManager* m_previous;
    kelo::ruv::ClassManager* m_registry;
    Server* m_server;
};

} // namespace kzrtest
