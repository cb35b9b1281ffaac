#pragma once
// Object classes for benchmarks that build a world: a template of plain objects, and a class
// server that offers the object model's classes and one template class to the class manager.
#include <string>
#include <utility>
#include <vector>

#include "Core/IClassManager.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/SceneClasses.h"

namespace kzrbench {

// Template class `Cid`, whose objects are plain world objects.
template <unsigned int Cid>
class PlainObjectTemplate : public kelo::ruv::world::ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        using namespace kelo::ruv;
        return iid == IID_IBase || iid == world::IID_IObjectTemplate ? static_cast<world::IObjectTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() override { return Cid; }
    kelo::ruv::world::IObject* createObject() override { return new kelo::ruv::world::Object(this); }
};

// The object model's classes plus template class `Template` (id `Cid`) under `name`.
template <class Template, unsigned int Cid>
class SceneClassServer : public kelo::ruv::IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit SceneClassServer(std::string name) : m_name(std::move(name)) {}
    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        return iid == kelo::ruv::IID_IBase ? this : nullptr;
    }
    void getClassList(std::vector<kelo::ruv::ClassRegInfo>& c) override {
        kelo::ruv::world::getSceneClassList(c);
        c.push_back({Cid, m_name, &kelo::ruv::createInstanceOf<Template>});
    }
    void getSingletonList(std::vector<kelo::ruv::SingletonRegInfo>&) override {}

private:
    std::string m_name;
};

} // namespace kzrbench
