#pragma once
// The three engine modules of the object model's libraries: the object module (the object
// manager, wind manager, plain object, priority calculator and cullers; the command
// `Terrain.refreshTerrainSampling`), the portal module (the portal manager and its
// singleton "PortalManager"; `Portal.showStats`, `Portal.debugLevel`) and the template-base
// module (the template manager). Each answers IBase, IModule and IClassServer only.
#include "Core/IClassManager.h"

namespace kelo::ruv::world {

class ObjectModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override;
};

class ObjTemplPortalModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;
};

class ObjTemplBaseModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    void close() override {}
};

} // namespace kelo::ruv::world
