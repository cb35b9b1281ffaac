#include "Game/GameLogic/MaterialSystem/ModuleMaterialSystem.h"

#include <cstring>

#include "Core/Debug.h"
#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/StandIn/MaterialManagerStandIn.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleText.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/Material.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldConsoleTypes.h"

namespace kelo::ruv::world {

namespace {

// A template named by the first word of the text, looked up without case; a name that
// names no template (or none at all) reads as no template rather than failing, so that
// the command stores or clears an empty entry.
bool parseMaterialTemplate(const std::string& text, void* out) {
    const std::string_view word = io::firstWord(text);
    IObjectTemplate_ptrproxy proxy;
    if (!word.empty() && objectTemplateManager) proxy.p = objectTemplateManager->getTemplate(std::string(word));
    std::memcpy(out, &proxy, sizeof proxy);
    return true;
}
void formatMaterialTemplate(const void* value, std::string& out) {
    IObjectTemplate_ptrproxy proxy;
    std::memcpy(&proxy, value, sizeof proxy);
    out += proxy.p ? proxy.p->getName() : std::string("NoObjectTemplate");
}
constexpr ConsoleType materialTemplateArg{"IObjectTemplate_ptrproxy",
                                          consoleStorageOf<IObjectTemplate_ptrproxy>(),
                                          &parseMaterialTemplate,
                                          &formatMaterialTemplate,
                                          nullptr,
                                          nullptr,
                                          false};

IMaterialManager* materialCommandManager() { return materialManager; }
Material* materialCommandMaterial() { return materialManager ? materialManager->getActiveMaterial() : nullptr; }
// Looking the current pair's cell up for its damage modifier makes the cell.
IMMCell* materialCommandCreatingCell() { return materialManager ? materialManager->getCreateCurrentCell() : nullptr; }
IMMCell* materialCommandCell() { return materialManager ? materialManager->getCell() : nullptr; }

using MaterialManagerTarget = cmd::Target<&materialCommandManager>;
using MaterialTarget = cmd::Target<&materialCommandMaterial>;
using MaterialCreatingCellTarget = cmd::Target<&materialCommandCreatingCell>;
using MaterialCellTarget = cmd::Target<&materialCommandCell>;
using MaterialClass = Material;
using MaterialTemplateProxy = IObjectTemplate_ptrproxy;

// Ids above the last material id are outside the table: they change nothing.
bool materialIdAccepted(const char* command, unsigned int id) {
    if (id <= MaxMaterialId) return true;
    KZR_INFO << command << ": material id " << id << " is above " << MaxMaterialId << "; nothing changed";
    return false;
}

void materialActive(ConsoleCall& c, IMaterialManager& m) {
    if (c.count() == 0) c.ret(m.getAttMaterial());
    else if (materialIdAccepted("Material.active", c.arg<unsigned int>(0))) m.setAttMaterial(c.arg<unsigned int>(0));
}
void materialAttMaterial(ConsoleCall& c, IMaterialManager& m) {
    if (materialIdAccepted("MaterialManager.attMaterial", c.arg<unsigned int>(0))) m.setAttMaterial(c.arg<unsigned int>(0));
}
void materialDefMaterial(ConsoleCall& c, IMaterialManager& m) {
    if (materialIdAccepted("MaterialManager.defMaterial", c.arg<unsigned int>(0))) m.setDefMaterial(c.arg<unsigned int>(0));
}
void materialCreateCell(ConsoleCall& c, IMaterialManager& m) {
    const unsigned int att = c.arg<unsigned int>(0);
    const unsigned int def = c.arg<unsigned int>(1);
    if (materialIdAccepted("MaterialManager.createCell", att) && materialIdAccepted("MaterialManager.createCell", def))
        m.getCreateCell(att, def);
}

int materialTemplateIndex(const ConsoleCall& c) { return static_cast<int>(c.arg<unsigned int>(0)); }
IObjectTemplate* materialTemplateOf(const ConsoleCall& c) { return c.arg<MaterialTemplateProxy>(1).p; }

void materialDecalTemplate(ConsoleCall& c, IMMCell& cell) { cell.setDecalTemplate(materialTemplateIndex(c), materialTemplateOf(c)); }
void materialEffectTemplate(ConsoleCall& c, IMMCell& cell) { cell.setEffectTemplate(materialTemplateIndex(c), materialTemplateOf(c)); }
// Only a sound template is marked as a pair's sound: any other kind counts as none.
void materialSoundTemplate(ConsoleCall& c, IMMCell& cell) {
    IObjectTemplate* t = materialTemplateOf(c);
    if (t && t->getClassID() != CID_SoundObjectTemplate && !t->queryInterface(IID_ISoundObjectTemplate)) {
        KZR_INFO << "MaterialManager.setSoundTemplate: " << t->getName() << " is not a sound template";
        t = nullptr;
    }
    cell.setSoundTemplate(materialTemplateIndex(c), t);
}

using MaterialId = unsigned int;
inline constexpr const ConsoleType* const* materialIdArg = cmd::typeList<&gameRuleUnsignedInt>;
inline constexpr const ConsoleType* const* materialIdArgs = cmd::typeList<&gameRuleUnsignedInt, &gameRuleUnsignedInt>;
inline constexpr const ConsoleType* const* materialTemplateArgs = cmd::typeList<&gameRuleUnsignedInt, &materialTemplateArg>;

constexpr ConsoleDecl materialCommands[] = {
    cmd::group("Material", fullAccess, COCDefault).dynamicNames(),
    MaterialManagerTarget::custom<&materialActive, MaterialId, MaterialId>("active", 0, COTSetGet).result(&gameRuleUnsignedInt).types(materialIdArg),
    MaterialTarget::prop<&MaterialClass::getName, &MaterialClass::setName>("name"),
    MaterialTarget::prop<&MaterialClass::getType, &MaterialClass::setType>("type"),
    MaterialTarget::prop<&MaterialClass::getFriction, &MaterialClass::setFriction>("friction"),
    MaterialTarget::prop<&MaterialClass::getElasticity, &MaterialClass::setElasticity>("elasticity"),
    MaterialTarget::prop<&MaterialClass::getResistance, &MaterialClass::setResistance>("resistance"),
    MaterialTarget::prop<&MaterialClass::getProjectileCollisionHardness, &MaterialClass::setProjectileCollisionHardness>(
        "projectileCollisionHardness"),
    MaterialTarget::prop<&MaterialClass::getDamageLoss, &MaterialClass::setDamageLoss>("damageLoss"),
    MaterialTarget::prop<&MaterialClass::getMinDamageLoss, &MaterialClass::setMinDamageLoss>("minDamageLoss"),
    MaterialTarget::prop<&MaterialClass::getMaxDamageLoss, &MaterialClass::setMaxDamageLoss>("maxDamageLoss"),
    MaterialTarget::prop<&MaterialClass::getPenetrationDeviation, &MaterialClass::setPenetrationDeviation>("penetrationDeviation"),
    MaterialTarget::prop<&MaterialClass::getOverrideNeverPenetrate, &MaterialClass::setOverrideNeverPenetrate>("overrideNeverPenetrate"),
    MaterialTarget::prop<&MaterialClass::getHasWaterPhysics, &MaterialClass::setHasWaterPhysics>("hasWaterPhysics"),
    MaterialTarget::prop<&MaterialClass::getIsBarbwire, &MaterialClass::setIsBarbwire>("isBarbwire"),
    MaterialTarget::prop<&MaterialClass::getIsOneSided, &MaterialClass::setIsOneSided>("isOneSided"),
    MaterialTarget::prop<&MaterialClass::getIsSeeThrough, &MaterialClass::setIsSeeThrough>("isSeeThrough"),
    cmd::group("MaterialManager", fullAccess, COCDefault).dynamicNames(),
    MaterialManagerTarget::custom<&materialAttMaterial, void, MaterialId>("attMaterial").types(materialIdArg),
    MaterialManagerTarget::custom<&materialDefMaterial, void, MaterialId>("defMaterial").types(materialIdArg),
    MaterialManagerTarget::custom<&materialCreateCell, void, MaterialId, MaterialId>("createCell").types(materialIdArgs),
    MaterialCreatingCellTarget::prop<&IMMCell::getDamageMod, &IMMCell::setDamageMod>("damageMod"),
    MaterialCellTarget::custom<&materialDecalTemplate, void, MaterialId, MaterialTemplateProxy>("setDecalTemplate").types(materialTemplateArgs),
    MaterialCellTarget::custom<&materialEffectTemplate, void, MaterialId, MaterialTemplateProxy>("setEffectTemplate").types(materialTemplateArgs),
    MaterialCellTarget::custom<&materialSoundTemplate, void, MaterialId, MaterialTemplateProxy>("setSoundTemplate").types(materialTemplateArgs),
};

} // namespace

IMaterialManager* setMaterialManager(unsigned int classId) {
    if (materialManager) {
        materialManager->release();
        materialManager = nullptr;
    }
    IBase* made = createInstanceByClassId(classId, IID_IMaterialManager);
    materialManager = made ? static_cast<IMaterialManager*>(made) : nullptr;
    return materialManager;
}

ConsoleTable& materialCommandTable() {
    static ConsoleTable table(materialCommands);
    return table;
}

IBase* ZQMaterialSystemModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ZQMaterialSystemModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_MaterialManager, "kelo.ruv.world.MaterialManager", &createMaterialManagerStandIn});
}

// The singleton yields whatever the global holds at the time of the look-up; the class
// manager neither makes nor releases it.
void ZQMaterialSystemModule::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back(
        {"MaterialManager", reinterpret_cast<void**>(&materialManager), IID_IMaterialManager, CID_MaterialManager, 0});
}

bool ZQMaterialSystemModule::init() {
    materialCommandTable().registerObjects();
    return true;
}

} // namespace kelo::ruv::world
