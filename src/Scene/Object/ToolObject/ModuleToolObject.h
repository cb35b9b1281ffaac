#pragma once
// The editor's tool-object module: the console objects Object (creating, selecting,
// listing, restarting, deleting, saving and loading objects), ObjectTemplate (selecting,
// describing, updating, saving and loading templates) and Editor (the same under the
// editor's names, spawn files, listings and the layer table). Every command is always
// active and works through the template administration (ObjectTemplateAdm.h).
#include "Core/IClassManager.h"

namespace kelo::ruv::tool {

class ModuleToolObject : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleToolObject(); }
};

// Whether a file name that a tool command writes or runs stays inside the working
// directory once ".." is folded (absolute names and escapes do not).
bool isConfinedToolPath(const std::string& path);

} // namespace kelo::ruv::tool
