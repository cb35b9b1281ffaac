#pragma once
// Fakes and a small world for the object state classes: objects of the scene test template
// that answer the state views, an armour component, a player-controlled object and a
// helper that writes an update into a stream and reads it back.
#include <memory>
#include <vector>

#include "Scene/Object/IArmorGLComp.h"
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "IO/BitStream.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/PhysicsIds.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/SceneFixture.h"

namespace nettest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

class FakeArmour : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float v) override {
        hitPoints = v;
        ++sets;
    }
    int getStatus() override { return hitPoints > 0 ? 0 : 1; }
    float getMaxHitPoints() override { return maxHit; }
    float getMaxWreckHitPoints() override { return maxWreck; }
    int getLastDamageType() override { return lastDamage; }
    void setLastDamageType(int t) override { lastDamage = t; }
    float hitPoints = 100.0f, maxHit = 100.0f, maxWreck = 20.0f;
    int lastDamage = 0, sets = 0;
};

// An object of the test template that answers ISimpleObjectNetState and, when asked to,
// IPlayerControlObject (a vehicle with three weapon slots).
class FakeSimple : public scenetest::TestObject, public ISimpleObjectNetState, public IPlayerControlObject {
public:
    explicit FakeSimple(const IObjectTemplate* t) : TestObject(t) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISimpleObjectNetState) return static_cast<ISimpleObjectNetState*>(this);
        if (iid == IID_IPlayerControlObject && controllable) return static_cast<IPlayerControlObject*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }

    std::uint8_t getTeamByte() override { return team; }
    void setTeamByte(std::uint8_t t) override { team = t; }
    int getTriggerMessage() override { return trigger; }
    void setTriggerMessage(int m) override { trigger = m; }
    bool getSuppliesLanded() override { return landed; }
    void setSuppliesLanded(bool l) override { landed = l; }

    void removeChildVehicle(IObject*) override {}
    const std::vector<IObject*>& getWeapons(int slot) override { return weapons[slot]; }
    IObject* getActiveWeapon(int slot) override { return active[slot]; }
    void setActiveWeapon(IObject* w, int slot) override { active[slot] = w; }
    int getAmmoStatus() override { return ammo; }
    void setAmmoStatus(int a) override { ammo = a; }
    bool getIsDucking() override { return ducking; }
    void setIsDucking(bool d) override { ducking = d; }

    std::uint8_t team = 0;
    int trigger = 0;
    bool landed = false;
    bool controllable = false;
    std::vector<IObject*> weapons[3];
    IObject* active[3] = {nullptr, nullptr, nullptr};
    int ammo = 0;
    bool ducking = false;
};

class FakeSimpleTemplate : public scenetest::TestTemplate {
public:
    IObject* createObject() override { return new FakeSimple(this); }
};

// A template whose objects are of class T (a fake of one object kind).
template <class T>
class KindTemplate : public scenetest::TestTemplate {
public:
    IObject* createObject() override { return new T(this); }
};

// A scene with the test template classes and a bit stream of 4 KiB.
class NetFixture : public scenetest::SceneFixture {
protected:
    NetFixture() : stream(4096) {
        tmpl = new FakeSimpleTemplate;
        tmpl->setName("netTest");
    }
    ~NetFixture() override {
        manager->deleteAllRegisteredObjects();
        tmpl->release();
        for (IObjectTemplate* t : kinds) t->release();
    }
    // A new object of fake kind T at a position.
    template <class T>
    T* makeAs(const Vec3& at = Vec3()) {
        auto* t = new KindTemplate<T>;
        t->setName("kind");
        kinds.push_back(t);
        Mat4 m;
        m.setTranslation(at);
        return static_cast<T*>(manager->createObject(t, 0, &m));
    }
    // Writes an update of n with the mask and precision, then reads it into r; the bits
    // written.
    unsigned int roundTrip(io::INetworkable* n, io::INetworkable* r, unsigned int mask, int precision,
                           bool first = true, float time = 0.0f) {
        stream.clear();
        EXPECT_TRUE(n->getNetUpdate(stream, nullptr, mask, precision));
        const unsigned int bits = stream.getWritePosition();
        rewind();
        EXPECT_TRUE(r->setNetUpdate(stream, time, first, nullptr, precision));
        EXPECT_EQ(stream.getReadPosition(), bits);
        return bits;
    }
    // Feeds the reader rounds of random bytes (fixed seed) with random first-update flags and
    // precisions, and predicts after each: corrupt or cut recordings must never crash or
    // leave the stream in error.
    void hostileSweep(io::INetworkable* reader, int rounds = 1500) {
        unsigned int seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        unsigned char bytes[96];
        for (int i = 0; i < rounds; ++i) {
            const unsigned int size = next() % sizeof bytes;
            for (unsigned int k = 0; k < size; ++k) bytes[k] = static_cast<unsigned char>(next());
            io::BitStream in(bytes, sizeof bytes);
            in.setBitSize(size * 8);
            in.startReading();
            if (next() % 2) in.setCompressionVector(Vec3(10, 0, -10));
            const int precision = next() % 2 ? io::StatePrecisionFull : io::StatePrecisionGhost;
            reader->setNetUpdate(in, static_cast<float>(i) * 33.0f, next() % 8 == 0, nullptr, precision);
            EXPECT_FALSE(in.getError());
            reader->predict(static_cast<float>(i) * 33.0f + static_cast<float>(next() % 2000));
        }
    }
    // Binds a new state class of type S to the object; released with the fixture.
    template <class S>
    S* bindAs(IObject* o) {
        auto* n = new S;
        n->init(o);
        bound.emplace_back(n);
        return n;
    }
    struct ReleaseNet {
        void operator()(io::INetworkable* n) const { n->release(); }
    };
    std::vector<std::unique_ptr<io::INetworkable, ReleaseNet>> bound;
    std::vector<IObjectTemplate*> kinds;
    FakeSimple* make(const Vec3& at = Vec3()) {
        Mat4 m;
        m.setTranslation(at);
        return static_cast<FakeSimple*>(manager->createObject(tmpl, 0, &m));
    }
    // A mobile rigid-body node on the object.
    PhysicsNode* giveNode(IObject* o) {
        auto* node = new PhysicsNode();
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        return static_cast<PhysicsNode*>(o->physicsNode);
    }
    FakeArmour* giveArmour(IObject* o) {
        auto* a = new FakeArmour;
        o->setComponent(IID_IArmorGLComp, a);
        a->release();
        return a;
    }
    // Rewinds the stream for reading what was written.
    void rewind() {
        stream.setBitSize(stream.getWritePosition());
        stream.startReading();
    }
    void restart() { stream.clear(); }

    FakeSimpleTemplate* tmpl = nullptr;
    io::BitStream stream;
};

} // namespace nettest
