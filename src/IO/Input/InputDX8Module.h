#pragma once
// The module of the old direct-input device layer: nothing creates it, and it registers no
// class, singleton or command; it keeps the module shape for code that names it.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::io {

class InputDX8Module : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    void close() override {}
};

} // namespace kelo::ruv::io
