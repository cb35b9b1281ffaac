#pragma once
// A world for the controllable objects: the object kinds' world with the seat, soldier, item,
// kit and kit-part template classes registered, and an animation system manager of the
// test's own (one shared template per path, with its reference count visible).
#include <map>
#include <memory>
#include <string>

#include "../ObjectKindsFixture.h"
#include "Animation/BoneAnimation/AnimationSystem.h"
#include "Game/Objects/Controllable/Item.h"
#include "Game/Objects/Controllable/ItemTemplate.h"
#include "Game/Objects/Base/CameraTemplates.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "support/LogCapture.h"

namespace ctltest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using kindtest::Mem;

class FakeAnimationTemplate : public anim::IAnimationSystemTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit FakeAnimationTemplate(std::string p) : path(std::move(p)) {}
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    anim::IAnimationSystem* makeInstance() override { return nullptr; }
    const anim::CameraSpring* getCameraSpring() const override { return nullptr; }
    std::string path;
};

// Loads every path but those starting with "missing"; one template per path (any case).
class FakeAnimationManager : public anim::AnimationSystemTemplateManager {
public:
    ~FakeAnimationManager() override {
        for (auto& [path, t] : loaded) t->release();
    }
    anim::IAnimationSystemTemplate* load(const std::string& path) override {
        ++loads;
        if (path.rfind("missing", 0) == 0) return nullptr;
        std::string key = path;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = loaded.find(key);
        if (it == loaded.end()) it = loaded.emplace(key, new FakeAnimationTemplate(path)).first;
        it->second->addRef();
        return it->second;
    }
    void release(anim::IAnimationSystemTemplate* t) override {
        if (t) t->release();
    }
    std::string getPath(const anim::IAnimationSystemTemplate* t) const override {
        return t ? static_cast<const FakeAnimationTemplate*>(t)->path : std::string();
    }
    // References held by templates (the manager keeps one of its own).
    unsigned int holders(const std::string& key) const {
        auto it = loaded.find(key);
        return it == loaded.end() ? 0 : it->second->getRef() - 1;
    }
    std::map<std::string, FakeAnimationTemplate*> loaded;
    int loads = 0;
};

// An item that is also a kit part, as fire arms are (the fire arm comes with the weapons).
constexpr unsigned int CID_KitItemTemplate = 990201;
class KitItem : public Item, public IKitPart {
public:
    explicit KitItem(const ItemTemplate* t) : Item(t) {}
    void addRef() override { Item::addRef(); }
    unsigned int getRef() override { return Item::getRef(); }
    void release() override { Item::release(); }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IKitPart ? static_cast<IKitPart*>(this) : Item::queryInterface(iid);
    }
    int getRank() const override { return 0; }
    int getKitPartIndex() override { return -1; }
};
class KitItemTemplate : public ItemTemplate {
public:
    unsigned int getClassID() override { return CID_KitItemTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_KitItemTemplate ? this : ItemTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return new KitItem(this); }
};

inline std::vector<ClassRegInfo> controllableClasses() {
    std::vector<ClassRegInfo> c = kindtest::kindClasses();
    c.push_back({CID_PlayerControlObjectTemplate, "kelo.ruv.world.ObjectTemplate.PlayerControlObject",
                 &createInstanceOf<PlayerControlObjectTemplate>});
    c.push_back({CID_SoldierTemplate, "kelo.ruv.world.ObjectTemplate.Soldier", &createInstanceOf<SoldierTemplate>});
    c.push_back({CID_ItemTemplate, "kelo.ruv.world.ObjectTemplate.Item", &createInstanceOf<ItemTemplate>});
    c.push_back({CID_ItemContainerTemplate, "kelo.ruv.world.ObjectTemplate.ItemContainer",
                 &createInstanceOf<ItemContainerTemplate>});
    c.push_back({CID_KitTemplate, "kelo.ruv.world.ObjectTemplate.Kit", &createInstanceOf<KitTemplate>});
    c.push_back({CID_KitPartTemplate, "kelo.ruv.world.ObjectTemplate.KitPart", &createInstanceOf<KitPartTemplate>});
    c.push_back({CID_CameraTemplate, "kelo.ruv.world.ObjectTemplate.Camera", &createInstanceOf<CameraTemplate>});
    c.push_back({CID_KitItemTemplate, "kelo.ruv.world.ObjectTemplate.KitItem", &createInstanceOf<KitItemTemplate>});
    return c;
}

class ControllableFixture : public kindtest::ObjectKindsFixture {
protected:
    ControllableFixture() { anim::setAnimationSystemTemplateManager(&animations); }
    ~ControllableFixture() override {
        manager->deleteAllRegisteredObjects();
        templates->deleteAll(false);
        anim::setAnimationSystemTemplateManager(nullptr);
    }

    PlayerControlObjectTemplate* pcoTemplate(const std::string& name) {
        return make<PlayerControlObjectTemplate>(CID_PlayerControlObjectTemplate, name);
    }
    SoldierTemplate* soldierTemplate(const std::string& name) {
        return make<SoldierTemplate>(CID_SoldierTemplate, name);
    }
    ItemTemplate* itemTemplate(const std::string& name, int index = -1) {
        auto* t = make<ItemTemplate>(CID_ItemTemplate, name);
        t->setItemIndex(index);
        return t;
    }
    ItemContainerTemplate* slotTemplate(const std::string& name, int level) {
        auto* t = make<ItemContainerTemplate>(CID_ItemContainerTemplate, name);
        t->unlockLevel = level;
        return t;
    }
    KitTemplate* kitTemplate(const std::string& name) { return make<KitTemplate>(CID_KitTemplate, name); }
    // A part template that makes items that are kit parts (as fire arms are).
    ItemTemplate* kitItemTemplate(const std::string& name, int index) {
        auto* t = make<ItemTemplate>(CID_KitItemTemplate, name);
        t->setItemIndex(index);
        return t;
    }
    KitPartTemplate* kitPartTemplate(const std::string& name) {
        return make<KitPartTemplate>(CID_KitPartTemplate, name);
    }

    kzrtest::ScopedClassRegistry m_controllables{controllableClasses()};
    FakeAnimationManager animations;
    kzrtest::LogCapture log;
};

} // namespace ctltest
