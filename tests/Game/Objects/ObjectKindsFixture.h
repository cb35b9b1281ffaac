#pragma once
// A world for the general object kinds: the scene fixture with a node manager and a
// recording response manager installed, the object kinds' template classes registered,
// and fakes of the game rules, the materials and the armour.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/FakeGameLogic.h"
#include "Core/IClassManager.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/EntryPoint.h"
#include "Game/Objects/Base/IkComponent.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Base/StandIn/SoundObjectTemplateStandIn.h"
#include "IO/MemStream.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/RotationalPointPhysicsNode.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/PhysicsIds.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/SceneFixture.h"
#include "support/ClassRegistry.h"

namespace kindtest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// Records the objects registered with it.
class RecordingResponses : public IResponsePhysicsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void addObject(IObject* o) override {
        if (!has(o)) objects.push_back(o);
    }
    void removeObject(IObject* o) override { std::erase(objects, o); }
    void update(float, IObject*) override {}
    void reset() override {}
    void resetCachedCollisionObjects() override {}
    void startFrame() override {}
    void stopFrame() override {}
    bool has(IObject* o) const { return std::find(objects.begin(), objects.end(), o) != objects.end(); }
    std::vector<IObject*> objects;
};

// The game rules' two collision entries, recorded.
class RecordingRules : public kzrtest::FakeGameLogicBase {
public:
    struct Call {
        bool projectile;
        IObject* a;
        IObject* b;
        Vec3 vecA;
        int materialA, materialB;
    };
    int getGameStatus() const override { return 1; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    bool isServer() const override { return true; }
    void handleCollision(IObject* a, IObject* b, const Vec3& va, const Vec3&, const Vec3&, int ma, int mb,
                         CollisionFaceInfo*, CollisionFaceInfo*) override {
        calls.push_back({false, a, b, va, ma, mb});
    }
    void handleCollisionForProjectile(IObject* a, IObject* b, const Vec3& va, const Vec3&, const Vec3&, int ma, int mb,
                                      CollisionFaceInfo*, CollisionFaceInfo*) override {
        calls.push_back({true, a, b, va, ma, mb});
    }
    std::vector<Call> calls;
};

class TestMaterial : public IMaterial {
public:
    bool getHasWaterPhysics() const override { return water; }
    bool getIsBarbwire() const override { return barbwire; }
    bool water = false, barbwire = false;
};

class TestMaterials : public IMaterialManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    IMaterial* getMaterialPtr(unsigned int id) override { return id < 8 ? &materials[id] : nullptr; }
    TestMaterial materials[8];
};

class TestArmor : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? static_cast<IArmorGLComp*>(this) : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float hp) override { hitPoints = hp; }
    int getStatus() override { return 0; }
    bool collision(int, int, IObject*) override {
        ++collisions;
        return counts;
    }
    void setLastCollisionHeight(float h) override { lastHeight = h; }
    bool isSendingMessage() override { return sending; }
    float hitPoints = 100.0f, lastHeight = -1.0f;
    int collisions = 0;
    bool counts = true, sending = false;
};

// A simple-object template that answers as a soldier template.
class SoldierLikeTemplate : public SimpleObjectTemplate {
public:
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_SoldierTemplate ? this : SimpleObjectTemplate::queryImplementation(cid);
    }
};

inline std::vector<ClassRegInfo> kindClasses() {
    std::vector<ClassRegInfo> c = scenetest::sceneTestClasses();
    c.push_back({CID_SimpleObjectTemplate, SimpleObjectTemplateClassName, &createInstanceOf<SimpleObjectTemplate>});
    c.push_back({CID_BundleTemplate, BundleTemplateClassName, &createInstanceOf<BundleTemplate>});
    c.push_back({CID_DynamicBundleTemplate, DynamicBundleTemplateClassName, &createInstanceOf<DynamicBundleTemplate>});
    c.push_back(
        {CID_RotationalBundleTemplate, RotationalBundleTemplateClassName, &createInstanceOf<RotationalBundleTemplate>});
    c.push_back({CID_EntryPointTemplate, EntryPointTemplateClassName, &createInstanceOf<EntryPointTemplate>});
    c.push_back({CID_IkTemplateComponent, IkTemplateComponentClassName, &createInstanceOf<IkTemplateComponent>});
    c.push_back({CID_SoundObjectTemplate, SoundObjectTemplateClassName, &createInstanceOf<SoundObjectTemplateStandIn>});
    c.push_back({990101, "kelo.ruv.world.ObjectTemplate.SoldierLike", &createInstanceOf<SoldierLikeTemplate>});
    return c;
}

// A memory stream as the stream interface, with its text.
struct Mem {
    Mem() = default;
    explicit Mem(const std::string& bytes) {
        s->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        s->seek(io::SOBegin, 0);
    }
    ~Mem() { s->release(); }
    Mem(const Mem&) = delete;
    Mem& operator=(const Mem&) = delete;
    std::string text() const { return std::string(reinterpret_cast<const char*>(s->getPtr()), s->getSize()); }
    io::IMemStream* s = new io::MemStream();
};

class ObjectKindsFixture : public scenetest::SceneFixture {
protected:
    ObjectKindsFixture() : m_kinds(kindClasses()) {
        useObjectCache(false);
        physicsNodeManager = nodes;
        responsePhysicsManager = responses;
        gameLogic = &rules;
        materialManager = materials;
        BundleTemplate::mActiveMemberId = 0;
    }
    ~ObjectKindsFixture() override {
        manager->deleteAllRegisteredObjects();
        physicsNodeManager = nullptr;
        responsePhysicsManager = nullptr;
        gameLogic = nullptr;
        materialManager = nullptr;
        nodes->release();
        responses->release();
        materials->release();
    }

    template <class T>
    T* make(unsigned int cid, const std::string& name) {
        return dynamic_cast<T*>(templates->createTemplate(cid, name));
    }
    SimpleObjectTemplate* simple(const std::string& name) { return make<SimpleObjectTemplate>(CID_SimpleObjectTemplate, name); }
    BundleTemplate* bundle(const std::string& name) { return make<BundleTemplate>(CID_BundleTemplate, name); }
    // An object of the template, initialised by the manager, at the position.
    IObject* place(IObjectTemplate* t, const Vec3& at = Vec3()) {
        Mat4 m;
        m.setTranslation(at);
        return manager->createObject(t, 0, &m);
    }
    static std::string scriptOf(io::IConsoleSaveable* s) {
        Mem out;
        EXPECT_TRUE(s->makeScript(out.s));
        return out.text();
    }
    // The template's own lines after its generic header lines.
    static std::string ownLines(SimpleObjectTemplate* t) {
        const std::string all = scriptOf(t);
        const std::size_t start = all.find("ObjectTemplate.", all.find('\n') + 1);
        return start == std::string::npos ? std::string() : all.substr(start);
    }

    kzrtest::ScopedClassRegistry m_kinds;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
    RecordingResponses* responses = new RecordingResponses;
    RecordingRules rules;
    TestMaterials* materials = new TestMaterials;
};

// The node's kind by its class.
inline std::string nodeKind(IPhysicsNode* n) {
    if (!n) return "none";
    if (dynamic_cast<SoldierPhysicsNode*>(n)) return "soldier";
    if (dynamic_cast<PhysicsNode*>(n)) return "rigid";
    if (dynamic_cast<RotationalPointPhysicsNode*>(n)) return "rotational";
    if (dynamic_cast<PointPhysicsNode*>(n)) return "point";
    if (dynamic_cast<StaticPhysicsNode*>(n)) return "static";
    return "other";
}

} // namespace kindtest
