// The world module and its command table: WindManager, ObjectManager, Object (the active
// object's name, placement, layer, group, flags and light settings), ObjectTemplate
// (template creation, naming, the binary form and the template's flag word) and Player (the
// player manager's players and the active player's flags, name and vehicle).
#include "Game/ModuleWorld.h"

#include <cmath>

#include "Core/Debug.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/Objects/Fx/LightSource.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleStreamType.h"
#include "Math/Matrix.h"
#include "Scene/Object/IEffectBundle.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IWindManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"
#include "Scene/Object/WorldConsoleTypes.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {
namespace {

// A player as the console shows it: its name, or "NoPlayer" for none; read as one word, the
// name of a player in any letter case (none when no player has it).
struct ConsolePlayerRef {
    IPlayer* p = nullptr;
};
std::ostream& operator<<(std::ostream& os, const ConsolePlayerRef& r) {
    return os << (r.p ? r.p->getName() : std::string("NoPlayer"));
}
std::istream& operator>>(std::istream& is, ConsolePlayerRef& r) {
    std::string word;
    is >> word;
    r.p = playerManager && !word.empty() ? playerManager->getPlayerFromName(word) : nullptr;
    return is;
}
constexpr ConsoleType playerRefConsole = consoleStream::make<ConsolePlayerRef>("IPlayer*");

} // namespace
} // namespace kelo::ruv::world

KZR_CONSOLE_TYPE(kelo::ruv::world::ConsolePlayerRef, kelo::ruv::world::playerRefConsole)

namespace kelo::ruv::world {

namespace {

// ---- targets ----

IWindManager* windTarget() { return windManager; }
IObjectManager* objectManagerTarget() { return objectManager; }
IObject* activeObject() { return objectManager ? objectManager->getActiveObject() : nullptr; }
LightSource* activeLight() {
    IObject* o = activeObject();
    return o && o->getClassID() == CID_LightSource ? dynamic_cast<LightSource*>(o) : nullptr;
}
IEffectBundle* activeEffectBundle() {
    IObject* o = activeObject();
    const IObjectTemplate* t = o ? o->getTemplate() : nullptr;
    return t && const_cast<IObjectTemplate*>(t)->getClassID() == CID_EffectBundleTemplate
               ? dynamic_cast<IEffectBundle*>(o)
               : nullptr;
}
IPlayer* activePlayer() { return playerManager ? playerManager->getActivePlayer() : nullptr; }
IObjectTemplateManager* templateManagerTarget() { return objectTemplateManager; }
IObjectTemplate* activeTemplate() {
    return objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

using Wind = cmd::Target<&windTarget>;
using Objects = cmd::Target<&objectManagerTarget>;
using Obj = cmd::Target<&activeObject>;
using Light = cmd::Target<&activeLight>;
using Bundle = cmd::Target<&activeEffectBundle>;
using Templates = cmd::Target<&templateManagerTarget>;
using Tmpl = cmd::Target<&activeTemplate>;
using ActivePlayer = cmd::Target<&activePlayer>;

// ---- Object ----

void templateOf(ConsoleCall& c, IObject& o) { c.ret(static_cast<const IObjectTemplate*>(o.getTemplate())); }

// Setting the flag while the AI runs destroys the object (through the object manager): it
// stops being the active object first, so that no later line acts on it.
void notInAI(ConsoleCall& c, IObject& o) {
    if (c.count() == 0) {
        c.ret(o.getNotInAI());
        return;
    }
    const bool on = c.arg<bool>(0);
    if (on && isAIInstanceLoaded && isAIInstanceLoaded() && objectManager) objectManager->setActiveObject(nullptr);
    o.setNotInAI(on);
}

// Stored as one unsigned byte: the layer clamped into 0..20 by its range, the group keeping
// its low 8 bits.
void layer(ConsoleCall& c, IObject& o) {
    if (c.count() == 0) c.ret(static_cast<int>(o.getLayer()));
    else o.setLayer(static_cast<unsigned char>(c.arg<int>(0)));
}
void group(ConsoleCall& c, IObject& o) {
    if (c.count() == 0) c.ret(static_cast<int>(o.getGroup()));
    else o.setGroup(static_cast<unsigned char>(c.arg<int>(0) & 0xFF));
}

// The object's own frame: relative to its parent when it has one.
Mat4 ownTransformation(IObject& o) {
    return o.getParent() ? o.getRelativeTransformation() : o.getAbsoluteTransformation();
}
// Degrees reduced into (-360, 360): a huge angle turns as its remainder.
float reducedAngle(float degrees) { return std::fmod(degrees, 360.0f); }

// x: about Y, y: about X, z: about Z, in degrees; the builder takes them negated and as
// (z, y, x). The position and the fourth column stay.
void rotation(ConsoleCall& c, IObject& o) {
    Mat4 m = ownTransformation(o);
    if (c.count() == 0) {
        float a = 0.0f, b = 0.0f, r = 0.0f;
        getRotationZXY(m, a, b, r);
        c.ret(Vec3(-r, -b, -a));
        return;
    }
    const Vec3& angles = c.arg<Vec3>(0);
    setRotationZXY(m, -reducedAngle(angles.z), -reducedAngle(angles.y), -reducedAngle(angles.x));
    if (o.getParent()) o.setRelativeTransformation(m);
    else o.setAbsoluteTransformation(m);
}

template <std::uint32_t Bit>
void flagProperty(ConsoleCall& c, IObject& o) {
    if (c.count() == 0) {
        c.ret((o.flags & Bit) != 0);
        return;
    }
    if (c.arg<bool>(0)) o.updateFlags(Bit, 0);
    else o.updateFlags(0, Bit);
}
template <std::uint32_t Bit>
void flagRecursive(ConsoleCall& c, IObject& o) {
    if (c.arg<bool>(0)) updateFlagsRecursive(&o, Bit, 0);
    else updateFlagsRecursive(&o, 0, Bit);
}
template <std::uint32_t Bit>
constexpr ConsoleDecl flagProp(const char* name) {
    return Obj::custom<&flagProperty<Bit>, bool, bool>(name, 0, COTSetGet);
}
template <std::uint32_t Bit>
constexpr ConsoleDecl flagMethod(const char* name) {
    return Obj::custom<&flagRecursive<Bit>, void, bool>(name);
}

constexpr std::uint32_t TweakModeFlag = 0x10000;
constexpr std::uint32_t SaveableFlag = 0x20000;

// ---- ObjectTemplate ----

void writeBinary(ConsoleCall& c, IObjectTemplateManager& m) { m.writeBinary(c.arg<std::string>(0)); }
void readBinary(ConsoleCall& c, IObjectTemplateManager& m) { m.readBinary(c.arg<std::string>(0)); }

// Makes (or finds, by name) a template and makes it the active one; "0" when none.
void createTemplate(ConsoleCall& c) {
    IObjectTemplate* t = nullptr;
    if (objectTemplateManager) t = objectTemplateManager->createTemplate(c.arg<std::string>(0), c.arg<std::string>(1));
    else KZR_LOG << "ObjectTemplate.create " << c.arg<std::string>(0) << " " << c.arg<std::string>(1)
                 << ": no template manager";
    c.ret(t);
}

// One bit of the active template's flag word; bits of other commands stay as they are.
template <std::uint32_t Bit>
void templateFlag(ConsoleCall& c, IObjectTemplate& t) {
    if (c.count() == 0) {
        c.ret((t.getFlags() & Bit) != 0);
        return;
    }
    if (c.arg<bool>(0)) t.updateFlags(Bit, 0);
    else t.updateFlags(0, Bit);
}
template <std::uint32_t Bit>
constexpr ConsoleDecl templateFlagProp(const char* name) {
    return Tmpl::custom<&templateFlag<Bit>, bool, bool>(name, 0, COTSetGet);
}
// Accepted for the scripts that write it; templates are not pre-cached on request.
void preCacheObject(ConsoleCall& c, IObjectTemplate&) {
    if (c.count() == 0) c.ret(false);
}

void listTemplateClasses(ConsoleCall& c) {
    std::string text;
    if (objectTemplateManager) {
        std::list<std::pair<unsigned int, std::string>> classes;
        objectTemplateManager->getTemplateClasses(classes);
        for (const auto& entry : classes) text += entry.second + "\n";
    }
    c.ret(text);
}

// ---- Player ----

// A new player of the first class whose name begins with the given one; it becomes the
// active player. A name that a player has already clears the active player.
void createPlayer(ConsoleCall& c) {
    IPlayer* p = nullptr;
    if (playerManager) p = playerManager->createPlayer(c.arg<std::string>(0), c.arg<std::string>(1), -1);
    c.ret(ConsolePlayerRef{p});
}
void activePlayerProperty(ConsoleCall& c) {
    if (c.count() == 0) c.ret(ConsolePlayerRef{activePlayer()});
    else if (playerManager) playerManager->setActivePlayer(c.arg<ConsolePlayerRef>(0).p);
}
void listPlayerClasses(ConsoleCall& c) {
    std::string text;
    if (playerManager) {
        PlayerClassList classes;
        playerManager->getPlayerClasses(classes);
        for (const auto& entry : classes) text += entry.second + "\n";
    }
    c.ret(text);
}
void listPlayers(ConsoleCall& c) {
    std::string text;
    if (playerManager)
        for (IPlayer* p : playerManager->getPlayers()) text += p->getName() + "\n";
    c.ret(text);
}
// The players as a script of Player lines; the file stays inside the working directory.
void saveAllPlayers(ConsoleCall& c) {
    const std::string path = c.count() ? c.arg<std::string>(0) : std::string("level/players.con");
    if (!tool::isConfinedToolPath(path)) {
        KZR_LOG << "Player.saveAll: the file " << path << " lies outside the working directory, refused";
        c.ret(false);
        return;
    }
    c.ret(playerManager != nullptr && playerManager->saveAllPlayers(path));
}
// One bit of the active player's flag word.
template <const Flag32Bits<IPlayer>* Flag>
void playerFlag(ConsoleCall& c, IPlayer& p) {
    if (c.count() == 0) {
        c.ret(p.testFlags(Flag->mask(), 0));
        return;
    }
    if (c.arg<bool>(0)) p.setFlags(Flag->mask(), 0);
    else p.setFlags(0, Flag->mask());
}
void playerVehicle(ConsoleCall& c, IPlayer& p) {
    if (c.count() == 0) c.ret(IObject_ptrproxy{p.getVehicle()});
    else p.setVehicle(c.arg<IObject_ptrproxy>(0).p, -1);
}
void setVehicleWithInputId(ConsoleCall& c, IPlayer& p) {
    c.ret(p.setVehicle(c.arg<IObject_ptrproxy>(0).p, c.arg<int>(1)));
}

constexpr ConsoleDecl worldCommands[] = {
    cmd::group("WindManager", fullAccess, COCDefault).dynamicNames().fillVectors(),
    Wind::prop<&IWindManager::getGlobalWindSpeed, &IWindManager::setGlobalWindSpeed>("globalWindSpeed"),
    Wind::prop<&IWindManager::getGlobalWindDirection, &IWindManager::setGlobalWindDirection>("globalWindDirection"),
    cmd::group("ObjectManager", fullAccess, COCDefault).dynamicNames(),
    Objects::prop<&IObjectManager::getDrawStats, &IObjectManager::setDrawStats>("drawStats"),

    cmd::group("Object", fullAccess, COCDefault).dynamicNames().fillVectors(),
    Light::prop<&LightSource::getDirection, &LightSource::setDirection>("direction"),
    Light::prop<&LightSource::getScale, &LightSource::setScale>("scale"),
    Light::prop<&LightSource::getAttenuationRange1, &LightSource::setAttenuationRange1>("attenuationRange1"),
    Light::prop<&LightSource::getAttenuationRange2, &LightSource::setAttenuationRange2>("attenuationRange2"),
    Light::prop<&LightSource::getColor, &LightSource::setColor>("color"),
    Light::prop<&LightSource::getHDRIntensity, &LightSource::setHDRIntensity>("HDRIntensity"),
    Light::prop<&LightSource::getConeAngle1, &LightSource::setConeAngle1>("coneAngle1"),
    Light::prop<&LightSource::getConeAngle2, &LightSource::setConeAngle2>("coneAngle2"),
    Light::prop<&LightSource::getFov, &LightSource::setFov>("fov"),
    Light::method<&LightSource::setAsSkyLight>("setAsSkyLight"),
    Bundle::method<&IEffectBundle::togglePause>("togglePause"),
    Obj::custom<&templateOf, const IObjectTemplate*>("template", 0, COTGet),
    Obj::prop<&IObject::getName, &IObject::setName>("name"),
    Obj::prop<&IObject::getAbsolutePosition, &IObject::setAbsolutePosition>("absolutePosition")
        .reportedRange(-4096, 4096)
        .delta("0.001/0.001/0.001"),
    Obj::prop<&IObject::getIsOvergrowth, &IObject::setIsOvergrowth>("isOvergrowth"),
    Obj::custom<&notInAI, bool, bool>("notInAI", 0, COTSetGet),
    Obj::method<&IObject::setLightSourceMask>("setLightSourceMask"),
    Obj::method<&IObject::getLightSourceMask>("getLightSourceMask"),
    Obj::prop<&IObject::getDisableChildren, &IObject::setDisableChildren>("disableChildren"),
    Obj::custom<&layer, int, int>("layer", 0, COTSetGet).range(0, 20).delta("1"),
    Obj::custom<&group, int, int>("group", 0, COTSetGet),
    flagMethod<TweakModeFlag>("setIsInTweakModeRecursive"),
    Obj::custom<&rotation, Vec3, Vec3>("rotation", 0, COTSetGet),
    Obj::prop<&IObject::getAbsoluteTransformation, &IObject::setAbsoluteTransformation>("absoluteTransformation"),
    Objects::method<&IObjectManager::initGrid>("initGrid")
        .fillVectors(),
    flagProp<OFVisible>("isVisible"),
    flagProp<OFHasUpdate>("hasUpdate"),
    flagProp<OFCollision>("hasCollision"),
    flagProp<OFInGrid>("isInGrid"),
    flagProp<SaveableFlag>("isSaveable"),
    flagMethod<TweakModeFlag>("setIsInTweakModeRecursive"),
    flagMethod<OFVisible>("setIsVisibleRecursive"),
    flagMethod<SaveableFlag>("setIsSaveableRecursive"),
    flagMethod<OFDisabled>("setIsDisabledRecursive"),

    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames(),
    Templates::custom<&writeBinary, void, std::string>("writeBinary"),
    Templates::custom<&readBinary, void, std::string>("readBinary"),
    Tmpl::getter<&IObjectTemplate::getName>("name"),
    cmd::Global::custom<&createTemplate, IObjectTemplate*, std::string, std::string>("create").staticName(),
    cmd::Global::custom<&listTemplateClasses, std::string>("listTemplateClasses").staticName(),

    cmd::group("ObjectTemplate", fullAccess, COCFlags).dynamicNames(),
    templateFlagProp<TFSaveInSeparateFile>("saveInSeparateFile"),
    templateFlagProp<TFCreateNotInGrid>("createNotInGrid"),
    templateFlagProp<TFCreateInvisible>("createInvisible"),
    templateFlagProp<TFCreateVisibleInEditor>("createVisibleInEditor"),
    templateFlagProp<TFIsNotSaveable>("isNotSaveable"),
    templateFlagProp<TFObjectCreated>("templateHasBeenUsed"),
    templateFlagProp<TFCreatedInEditor>("createdInEditor"),
    templateFlagProp<TFIsDestructable>("isDestructable"),
    templateFlagProp<TFCastsDynamicShadow>("castsDynamicShadow"),
    templateFlagProp<TFHasRelativeOffset>("hasRelativeOffset"),
    Tmpl::custom<&preCacheObject, bool, bool>("preCacheObject", 0, COTSetGet),

    // The manager's commands under "Player", the active player's under "player".
    cmd::group("Player", fullAccess, COCDefault),
    cmd::Global::custom<&createPlayer, ConsolePlayerRef, std::string, std::string>("create"),
    cmd::Global::custom<&activePlayerProperty, ConsolePlayerRef, ConsolePlayerRef>("active", 0, COTSetGet),
    cmd::Global::custom<&listPlayerClasses, std::string>("listPlayerClasses"),
    cmd::Global::custom<&listPlayers, std::string>("list"),
    cmd::Global::custom<&saveAllPlayers, bool, std::string>("saveAll", 0),
    ActivePlayer::custom<&playerFlag<&PFIsAi>, bool, bool>("isAi", 0, COTSetGet).dynamicName(),
    ActivePlayer::custom<&playerFlag<&PFIsNetwork>, bool, bool>("isNetwork", 0, COTSetGet).dynamicName(),
    ActivePlayer::getter<&IPlayer::getName>("name").dynamicName(),
    ActivePlayer::custom<&playerVehicle, IObject_ptrproxy, IObject_ptrproxy>("vehicle", 0, COTSetGet).dynamicName(),
    ActivePlayer::custom<&setVehicleWithInputId, bool, IObject_ptrproxy, int>("setVehicleWithInputId").dynamicName(),
};

ConsoleTable& worldTable() {
    static ConsoleTable table(worldCommands);
    return table;
}

// How the console's hints show the world's pointer types.
constexpr const char* typeConversions[][2] = {
    {"IObject*", "object"},
    {"IObject_ptrproxy", "object"},
    {"world::IObject*", "object"},
    {"world::IObject_ptrproxy", "object"},
    {"IObjectTemplate*", "objectTemplate"},
    {"IObjectTemplate_ptrproxy", "objectTemplate"},
    {"world::IObjectTemplate*", "objectTemplate"},
    {"world::IObjectTemplate_ptrproxy", "objectTemplate"},
    {"const IObjectTemplate*", "objectTemplate"},
    {"const IObjectTemplate_ptrproxy", "objectTemplate"},
    {"const world::IObjectTemplate*", "objectTemplate"},
    {"const world::IObjectTemplate_ptrproxy", "objectTemplate"},
};

} // namespace

IBase* Module::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void Module::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"ObjectManager", reinterpret_cast<void**>(&objectManager), IID_IObjectManager,
                          CID_ObjectManager, SF_CreateOnInit});
    singletons.push_back({"ObjectTemplateManager", reinterpret_cast<void**>(&objectTemplateManager),
                          IID_IObjectTemplateManager, CID_ObjectTemplateManager, SF_CreateOnInit});
    singletons.push_back({"PlayerManager", reinterpret_cast<void**>(&playerManager), IID_IPlayerManager,
                          CID_PlayerManager, SF_CreateOnInit});
    singletons.push_back(
        {"WindManager", reinterpret_cast<void**>(&windManager), IID_IWindManager, CID_WindManager, SF_CreateOnInit});
}

bool Module::init() {
    worldTable().registerObjects();
    if (mainConsoleObjects)
        for (const auto& conversion : typeConversions)
            mainConsoleObjects->registerTypeConversion(conversion[0], conversion[1]);
    return true;
}

void Module::close() {
    worldTable().unregisterObjects();
    // The class manager would take the singletons back in reverse order (templates first).
    if (classManager && objectManager) classManager->unregisterSingleton("ObjectManager");
}

} // namespace kelo::ruv::world
