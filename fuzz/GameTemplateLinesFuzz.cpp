// libFuzzer target: template script lines of the game's template module as a content script
// gives them. Byte 0 picks the kind of template made fresh for the input (each kind of the
// module's commands in turn), the rest is the script text; the template then writes itself
// back as script lines, and the static collision-mesh check runs with the level of detail
// that byte 1 gives over an empty world. Seeds: lines of every kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"
#include "Game/Objects/Controllable/ItemTemplate.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Game/AnimatedTemplates.h"
#include "Game/Objects/Game/AreaTemplates.h"
#include "Game/Objects/Game/DestroyableTemplates.h"
#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/StaticCollisionCheck.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "IO/Console/OldConsole.h"
#include "IO/MemStream.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

constexpr int Kinds = 13;

SimpleObjectTemplate* makeKind(int kind) {
    switch (kind % Kinds) {
    case 0: return new SoldierTemplate;
    case 1: return new ItemTemplate;
    case 2: return new ItemContainerTemplate;
    case 3: return new KitTemplate;
    case 4: return new KitPartTemplate;
    case 5: return new ObjectSpawnerTemplate;
    case 6: return new SupplyDepotTemplate;
    case 7: return new SupplyObjectTemplate;
    case 8: return new DestroyableObjectTemplate;
    case 9: return new DestroyableWindowsBundleTemplate;
    case 10: return new AreaObjectTemplate;
    case 11: return new AntennaObjectTemplate;
    default: return new AnimatedBundleTemplate;
    }
}

kzrfuzz::Bytes lines(int kind, const std::string& text) {
    kzrfuzz::Bytes b{static_cast<std::uint8_t>(kind)};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    seeds.add("soldier", lines(0, "ObjectTemplate.sprintLimit 1.5\nObjectTemplate.poseCameraPosition 1 0/1.5/0\n"
                                  "ObjectTemplate.inventorySize 8\n"));
    seeds.add("kit", lines(3, "ObjectTemplate.kitType Medic\nObjectTemplate.addKitVehicleMod jeep 2\n"
                              "ObjectTemplate.abilityRestoreRate 0.1\nObjectTemplate.team 2\n"));
    seeds.add("spawner", lines(5, "ObjectTemplate.setObjectTemplate 1 jeep\nObjectTemplate.spawnOffset 1/2\n"
                                  "ObjectTemplate.objectTemplate buggy\n"));
    seeds.add("depot", lines(6, "ObjectTemplate.addAmmoType 1 100 2 0.5\nObjectTemplate.setHealth -1 0.5 0.25\n"
                                "ObjectTemplate.addVehicleType tank 50 1 0.1\n"));
    seeds.add("supply", lines(7, "ObjectTemplate.addVehicleType Air\nObjectTemplate.healSpeed 3\n"));
    seeds.add("area", lines(10, "ObjectTemplate.triggerRadius -5\nObjectTemplate.addLinePoint 3/-4\n"));
    seeds.add("windows", lines(9, "ObjectTemplate.setWindowSizeVector 1/2\nObjectTemplate.setNumWindows 4\n"));
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static io::OldConsole* console = [] {
        auto* c = new io::OldConsole;
        io::mainConsole = c;
        objectTemplateManager = new ObjectTemplateManager;
        (new GameLogicObjTemplBaseModule)->init();
        (new GameLogicObjTemplZQModule)->init();
        return c;
    }();
    if (size < 2) return 0;
    SimpleObjectTemplate* t = makeKind(data[0]);
    t->setName("fuzzed");
    objectTemplateManager->setActiveObjectTemplate(t);
    std::string result;
    console->executeLine(std::string(reinterpret_cast<const char*>(data + 1), size - 1), result, false, false, false,
                         false, true);
    io::IMemStream* out = new io::MemStream();
    t->makeScript(out);
    out->release();
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    t->release();
    collisionCheckReport({}, static_cast<int>(static_cast<std::int8_t>(data[1])));
    return 0;
}
