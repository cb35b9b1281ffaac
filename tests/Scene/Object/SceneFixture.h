#pragma once
// A small world for object-model tests: the process registry with the scene classes and a
// test template class, an event bus, settings, the object manager and the template
// manager installed as the globals, and a test object class that records what it sees.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"
#include "support/ClassRegistry.h"

namespace scenetest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_TestTemplate = 990001;
constexpr unsigned int CID_OtherTestTemplate = 990002;

class TestObject : public Object {
public:
    explicit TestObject(const IObjectTemplate* t) : Object(t) {}
    unsigned int getClassID() override { return classId; }
    float getBoundingRadiusModifier() override { return radiusModifier; }
    void handleUpdate(float, unsigned int) override { ++updates; }

    unsigned int classId = CID_Object;
    float radiusModifier = 0.0f;
    int updates = 0;
};

// A test object that also answers interface `I` under id `Iid`.
template <class I, unsigned int Iid>
class TestObjectAs : public TestObject, public I {
public:
    explicit TestObjectAs(const IObjectTemplate* t) : TestObject(t) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == Iid) return static_cast<I*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
};

class TestTemplate : public ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IBase || iid == IID_IObjectTemplate) return static_cast<IObjectTemplate*>(this);
        if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return classId; }
    IObject* createObject() override {
        auto* o = new TestObject(this);
        o->radiusModifier = objectRadius;
        ++created;
        return o;
    }
    const MaterialVector* getMaterialVector() const override { return materials.empty() ? nullptr : &materials; }
    float getFloaterMod() const override { return floaterMod; }
    // The floater modifier of every test template (the physics tests of floating bodies).
    static inline float floaterMod = 0.0f;
    unsigned int classId = CID_TestTemplate;
    MaterialVector materials;
    float objectRadius = 1.0f;
    int created = 0;
};

class OtherTestTemplate : public TestTemplate {
public:
    OtherTestTemplate() { classId = CID_OtherTestTemplate; }
};

// A networkable part that counts its resets.
class TestNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void reset() override {
        NetworkableBase::reset();
        ++resets;
    }
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    int resets = 0;
};

inline std::vector<ClassRegInfo> sceneTestClasses() {
    std::vector<ClassRegInfo> classes;
    getSceneClassList(classes);
    classes.push_back({CID_TestTemplate, "kelo.ruv.world.TestObjectTemplate", &createInstanceOf<TestTemplate>});
    classes.push_back(
        {CID_OtherTestTemplate, "kelo.ruv.world.OtherTestTemplate", &createInstanceOf<OtherTestTemplate>});
    return classes;
}

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : m_registry(sceneTestClasses()) {
        m_savedEvents = eventManager;
        m_savedSettings = settings;
        eventManager = m_events;
        settings = m_settings;
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(CID_TestTemplate, "TestObject");
        templates->registerTemplateClass(CID_OtherTestTemplate, "OtherTestObject");
        manager = new ObjectManager;
        objectManager = manager;
    }
    ~SceneFixture() override {
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        eventManager = m_savedEvents;
        settings = m_savedSettings;
        m_events->release();
        m_settings->release();
    }

    TestTemplate* makeTemplate(const std::string& name, unsigned int cid = CID_TestTemplate) {
        return static_cast<TestTemplate*>(templates->createTemplate(cid, name));
    }
    TestObject* create(const IObjectTemplate* t, const Mat4* at = nullptr, unsigned int key = 0) {
        return static_cast<TestObject*>(manager->createObject(t, key, at));
    }
    void useObjectCache(bool on) { settings->boolSet("GSUseObjectCache", on); }

    kzrtest::ScopedClassRegistry m_registry;
    EventManager* m_events = new EventManager;
    SettingsRepostitory* m_settings = new SettingsRepostitory;
    IEventManager* m_savedEvents = nullptr;
    ISettingsRepostitory* m_savedSettings = nullptr;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* manager = nullptr;
};

inline Mat4 translation(float x, float y, float z) {
    Mat4 m;
    m.setTranslation(Vec3(x, y, z));
    return m;
}

} // namespace scenetest
