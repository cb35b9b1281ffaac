// libFuzzer target: the reading halves of the object state classes (demo playback reads
// recorded ghost updates) on arbitrary bytes. The first byte picks the state class, the
// precision and the first-update flag; the rest is the update. Each read is followed by a
// predict, as playback does every frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/Objects/Networkables/CameraNetworkables.h"
#include "Game/Objects/Networkables/GenericProjectileNetworkable.h"
#include "Game/Objects/Networkables/ItemNetworkable.h"
#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"
#include "Game/Objects/Networkables/SpringNetworkable.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkableInfo.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/PhysicsIds.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"

namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_StateFuzzTemplate = 990301;

class StateFuzzTemplate : public ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectTemplate ? static_cast<IObjectTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() override { return CID_StateFuzzTemplate; }
    IObject* createObject() override { return new Object(this); }
};

class StateFuzzClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        getSceneClassList(c);
        c.push_back({CID_StateFuzzTemplate, "kelo.ruv.world.StateFuzzTemplate", &createInstanceOf<StateFuzzTemplate>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

class StateFuzzArmour : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return hp; }
    void setHitPoints(float v) override { hp = v; }
    int getStatus() override { return hp > 0.0f ? 0 : 1; }
    float getMaxHitPoints() override { return 100.0f; }
    float getMaxWreckHitPoints() override { return 20.0f; }
    float hp = 50.0f;
};

// The world of the readers, made once: one object with a node and armour per state class.
struct StateFuzzWorld {
    StateFuzzWorld() {
        auto* cm = new ClassManager;
        cm->registerServer(new StateFuzzClasses);
        classManager = cm;
        auto* repo = new SettingsRepostitory;
        settings = repo;
        repo->boolSet("GSUseObjectCache", false);
        auto* templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(CID_StateFuzzTemplate, "StateFuzzObject");
        objectManager = new ObjectManager;
        tmpl = templates->createTemplate(CID_StateFuzzTemplate, "thing");
        auto* info = new io::NetworkableInfo;
        info->setPredictionMode(io::PMLinear);
        add(new SimpleObjectNetworkable, info);
        add(new ItemNetworkable, info);
        add(new FreeCameraNetworkable, info);
        add(new SpringNetworkable, info);
        add(new GenericProjectileNetworkable, info);
        add(new KitNetworkable, info);
    }
    void add(io::INetworkable* n, io::INetworkableInfo* info) {
        Mat4 m;
        m.setTranslation(Vec3(5, 1, -3));
        IObject* o = objectManager->createObject(tmpl, 0, &m);
        auto* node = new PhysicsNode();
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        auto* armour = new StateFuzzArmour;
        o->setComponent(IID_IArmorGLComp, armour);
        armour->release();
        n->init(o);
        n->setNetworkableInfo(info);
        readers.push_back(n);
    }
    IObjectTemplate* tmpl = nullptr;
    std::vector<io::INetworkable*> readers;
    float time = 0.0f;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static StateFuzzWorld* world = new StateFuzzWorld;
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    io::INetworkable* reader = world->readers[pick % world->readers.size()];
    std::vector<unsigned char> bytes(data + 1, data + size);
    io::BitStream stream(bytes.data(), static_cast<unsigned int>(bytes.size()));
    stream.setBitSize(static_cast<unsigned int>(bytes.size()) * 8);
    stream.startReading();
    if (pick & 0x40) stream.setCompressionVector(Vec3(10, 0, -10));
    world->time += 33.0f;
    const int precision = (pick & 0x80) ? io::StatePrecisionFull : io::StatePrecisionGhost;
    reader->setNetUpdate(stream, world->time, (pick & 0x20) != 0, nullptr, precision);
    if (stream.getError()) __builtin_trap(); // a reader must clear what it reported
    reader->predict(world->time + static_cast<float>(pick & 0x1F) * 100.0f);
    return 0;
}
