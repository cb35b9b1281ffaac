#pragma once
// The io library's modules: what they register with the class registry (classes by
// dotted name, singletons by name) and what they set up when initialised.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::io {

// The file classes: file manager, file systems, archive handler and streams.
class FileModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    void close() override {}
};

// The io module: the io singletons ("FileManager" and the others) and the remaining io
// classes. Each entry is one line of its list; add new ones where they belong.
class ModuleIO : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;
};

} // namespace kelo::ruv::io
