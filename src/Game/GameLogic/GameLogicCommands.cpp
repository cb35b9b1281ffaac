// The console commands of the game rules' module: "GameLogic" (round state, teams, tickets,
// voice messages, cameras, objects and client-side settings), "Player" (the player manager's
// active player), "LocalPlayer" (the commander-selection delays), "CombatArea" and
// "CombatAreaManager" (the level's combat areas) and "Renderer" (the fog setting). Each
// command is one line; its target is looked up at every call, and a command whose target is
// missing is not found ("Unknown object or method!").
#include <cstdint>
#include <string>

#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/GameLogic/ICombatAreaManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Game/TemplateEnums.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

using world::CombatArea;
using world::ICombatAreaManager;
using world::IPlayer;
using Text = std::string;

// ---- targets ----

GameLogic* glcLogicObject() { return dynamic_cast<GameLogic*>(gameLogic); }
IVoiceMessages* glcVoiceMessages() { return gameLogic ? voiceMessages : nullptr; }
IPlayer* glcActivePlayer() { return playerManager ? playerManager->getActivePlayer() : nullptr; }
ICombatAreaManager* glcCombatAreas() { return ICombatAreaManager::m_instance; }
CombatArea* CAM_acc_active() {
    return ICombatAreaManager::m_instance ? ICombatAreaManager::m_instance->getActiveCombatArea() : nullptr;
}

using L = cmd::Target<&gameRuleLogic>;
using S = cmd::Target<&gameRuleServerLogic>;
using R = cmd::Target<&gameRuleLogicIfServer>;
using LG = cmd::Target<&glcLogicObject>;
using V = cmd::Target<&glcVoiceMessages>;
using P = cmd::Target<&glcActivePlayer>;
using LP = cmd::Target<&getServerSquadManager>;
using CAM = cmd::Target<&glcCombatAreas>;
using CA = cmd::Target<&CAM_acc_active>;

constexpr const ConsoleType* const* glcU32 = cmd::typeList<&gameRuleU32>;
constexpr const ConsoleType* const* glcU32U32 = cmd::typeList<&gameRuleU32, &gameRuleU32>;
constexpr const ConsoleType* const* glcU32x3 = cmd::typeList<&gameRuleU32, &gameRuleU32, &gameRuleU32>;
constexpr const ConsoleType* const* glcU32Float = cmd::typeList<&gameRuleU32, &consoleTypeFloat>;
constexpr const ConsoleType* const* glcCategoryFloat = cmd::typeList<&gameRuleVehicleCategory, &consoleTypeFloat>;
constexpr const ConsoleType* const* glcKitArgs =
    cmd::typeList<&consoleTypeInt, &gameRuleKitType, &consoleTypeString, &consoleTypeString>;

// ---- GameLogic ----

void glcReset(ConsoleCall&, IGameLogic& g) { g.reset(); }

// The round of the map now running: the rounds played on it plus one (32-bit arithmetic that
// wraps instead of overflowing).
void glcRoundNr(ConsoleCall& c, ServerGameLogic& g) {
    if (c.count() == 0) c.ret(static_cast<int>(static_cast<std::uint32_t>(g.getRoundsPlayed()) + 1u));
    else g.setRoundsPlayed(static_cast<int>(static_cast<std::uint32_t>(c.arg<int>(0)) - 1u));
}

void glcSetKit(ConsoleCall& c, IGameLogic& g) {
    g.setKit(c.arg<int>(0), static_cast<int>(c.arg<KitType>(1)), c.arg<Text>(2), c.arg<Text>(3));
}

void glcGetNumberOfTickets(ConsoleCall& c, ServerGameLogic& g) {
    c.ret(static_cast<unsigned int>(g.getNumberOfTickets(c.arg<unsigned int>(0))));
}

void glcNothing(ConsoleCall&, ServerGameLogic&) {}

// Written values are dropped; reads give 0.
void glcNoEffectFloat(ConsoleCall& c, ServerGameLogic&) {
    if (c.count() == 0) c.ret(0.0f);
}

// ---- Player ----

// Gives the active player's soldier an object of the named template: a kit becomes its kit,
// anything else an item. Only on a game server, for a player on foot.
void glcPickup(ConsoleCall& c, IPlayer& p) {
    if (!game || !game->queryInterface(IID_IGameServer)) return;
    world::IObject* vehicle = p.getVehicle();
    if (!vehicle || !vehicle->getTemplate() || vehicle->getTemplate()->getClassID() != world::CID_SoldierTemplate)
        return;
    auto* soldier = dynamic_cast<world::Soldier*>(vehicle);
    world::IObjectTemplate* t =
        world::objectTemplateManager ? world::objectTemplateManager->getTemplate(c.arg<Text>(0)) : nullptr;
    if (!soldier || !t || !world::objectManager) return;
    world::IObject* item = world::objectManager->createObject(t, 0, nullptr);
    if (!item) return;
    constexpr unsigned int CID_KitTemplate = 38038;
    if (t->getClassID() == CID_KitTemplate) soldier->pickupKit(&p, item);
    else soldier->addItem(item, -1);
}

void glcMoveTo(ConsoleCall& c, IPlayer& p) {
    if (!gameLogic || !gameLogic->isServer()) {
        c.ret("Cannot move player from client.");
        return;
    }
    world::IObject* vehicle = p.getVehicle();
    world::IObject* root = vehicle ? world::getRootParent(vehicle) : nullptr;
    if (!root) {
        c.ret("Player has no vehicle.");
        return;
    }
    root->setAbsolutePosition(c.arg<Vec3>(0));
    c.ret(Text());
}

// ---- CombatAreaManager ----

void glcAreaDamage(ConsoleCall& c, ICombatAreaManager& m) {
    if (c.count() == 0) c.ret(m.getDamage(nullptr));
    else m.setDamage(c.arg<float>(0));
}
void glcAreaTime(ConsoleCall& c, ICombatAreaManager& m) {
    if (c.count() == 0) c.ret(m.getTimeAllowedOutside(nullptr));
    else m.setTimeAllowedOutside(c.arg<float>(0));
}

using GL = IGameLogic;
using SGL = ServerGameLogic;
using VM = IVoiceMessages;

constexpr ConsoleDecl gameLogicCommands[] = {
    cmd::group("GameLogic", endUserAccess, COCDefault).dynamicNames(),
    S::method<&SGL::togglePause>("togglePause"),

    cmd::group("GameLogic", fullAccess, COCDefault).dynamicNames(),
    // Round state, teams and tickets.
    R::custom<&glcReset, void>("reset"),
    S::custom<&glcRoundNr, int, int>("roundNr", 0, COTSetGet),
    L::method<&GL::setTeamLanguage>("setTeamLanguage"),
    L::method<&GL::getTeamLanguage>("getTeamLanguage"),
    L::method<&GL::setTeamName>("setTeamName"),
    L::method<&GL::getTeamName>("getTeamName"),
    L::method<&GL::setTeamFlag>("setTeamFlag"),
    L::custom<&glcSetKit, void, int, KitType, Text, Text>("setKit").types(glcKitArgs),
    L::method<&GL::becomeSquadLeader>("becomeSquadLeader"),
    L::method<&GL::setDefaultNumberOfTickets>("setDefaultNumberOfTickets").types(glcU32U32),
    L::method<&GL::getDefaultNumberOfTickets>("getDefaultNumberOfTickets").types(glcU32).result(&gameRuleU32),
    L::method<&GL::setDefaultNumberOfTicketsEx>("setDefaultNumberOfTicketsEx").types(glcU32x3),
    L::method<&GL::getDefaultNumberOfTicketsEx>("getDefaultNumberOfTicketsEx").types(glcU32U32).result(&gameRuleU32),
    S::method<&SGL::setNumberOfTickets>("setNumberOfTickets").types(glcU32U32),
    S::custom<&glcGetNumberOfTickets, unsigned int, unsigned int>("getNumberOfTickets")
        .types(glcU32)
        .result(&gameRuleU32),
    L::method<&GL::setTicketLossPerMin>("setTicketLossPerMin").types(glcU32Float),
    L::method<&GL::getTicketLossPerMin>("getTicketLossPerMin").types(glcU32),
    L::method<&GL::setTicketLossAtEndPerMin>("setTicketLossAtEndPerMin"),
    L::method<&GL::getTicketLossAtEndPerMin>("getTicketLossAtEndPerMin"),
    L::prop<&GL::getDefaultTimeToNextAIWave, &GL::setDefaultTimeToNextAIWave>("defaultTimeToNextAIWave"),
    S::prop<&SGL::getTimeToNextAIWave, &SGL::setTimeToNextAIWave>("timeToNextAIWave"),
    S::prop<&SGL::getSpawningAllowed, &SGL::setSpawningAllowed>("spawnPlayers"),
    L::prop<&GL::getHitIndicationThreshold, &GL::setHitIndicationThreshold>("hitIndicationThreshold"),
    S::prop<&SGL::getOutputPlayerStats, &SGL::setOutputPlayerStats>("outputPlayerStats"),

    // Voice messages, cameras, objects and client-side settings.
    L::prop<&GL::getMaximumLevelViewDistance, &GL::setMaximumLevelViewDistance>("maximumLevelViewDistance"),
    LG::prop<&GameLogic::getEnableVoHelp, &GameLogic::setEnableVoHelp>("enableVoHelp"),
    L::prop<&GL::getSupplyDropHeight, &GL::setSupplyDropHeight>("supplyDropHeight"),
    L::prop<&GL::getSupplyDropNumSecsToLive, &GL::setSupplyDropNumSecsToLive>("supplyDropNumSecsToLive"),
    V::method<&VM::setVolumes>("messages.setVolumes"),
    V::method<&VM::addMessage>("messages.addMessage"),
    V::method<&VM::addRadioVoice>("messages.addRadioVoice", 3),
    V::method<&VM::addRadioFilter>("messages.addRadioFilter"),
    V::method<&VM::addHelpMessage>("messages.addHelpMessage"),
    V::method<static_cast<int (VM::*)(int, const Text&, const Text&, const Text&)>(&VM::playRadioMessage)>(
        "messages.playRadioMessage"),
    V::method<&VM::playHelpMessage>("messages.playHelpMessage"),
    LG::method<&GameLogic::setAirMouseInverted>("setAirMouseInverted"),
    L::prop<&GL::getAirMouseSensitivity, &GL::setAirMouseSensitivity>("setAirMouseSensitivity"),
    LG::method<&GameLogic::setBeforeSpawnCamera>("setBeforeSpawnCamera"),
    S::method<&SGL::getBeforeSpawnCameraPosition>("getBeforeSpawnCameraPosition"),
    S::method<&SGL::getBeforeSpawnCameraDirection>("getBeforeSpawnCameraDirection"),
    S::prop<&SGL::getSpawnAtCameraPosition, &SGL::setSpawnAtCameraPosition>("spawnAtCameraPosition"),
    S::prop<&SGL::getSpawnObjectSpeed, &SGL::setSpawnObjectSpeed>("spawnObjectSpeed"),
    S::method<&SGL::createObject>("createObject"),
    L::method<&GL::remoteCommand>("remoteCommand", 1),
    S::method<&SGL::moveLocalHumanPlayerToCamera>("teleport"),
    S::method<&SGL::moveLocalHumanPlayerToPoint>("teleportTo"),
    S::method<&SGL::moveLocalHumanCameraToPoint>("teleportCameraTo"),
    S::custom<&glcNothing, void>("printCameraCoordToConsole"),
    S::custom<&glcNoEffectFloat, float, float>("damageForBeingOutSideWorld", 0, COTSetGet),
    S::custom<&glcNoEffectFloat, float, float>("timeAllowedOutSideWorld", 0, COTSetGet),

    cmd::group("Player", fullAccess, COCDefault).dynamicNames(),
    P::prop<&IPlayer::getIsAlive, &IPlayer::setIsAlive>("isAlive"),
    P::prop<&IPlayer::getTeam, &IPlayer::setTeam>("team"),
    P::prop<&IPlayer::getSpawnGroup, &IPlayer::setSpawnGroup>("spawnGroup"),
    P::prop<&IPlayer::getKit, &IPlayer::setKit>("kit"),
    P::custom<&glcPickup, void, Text>("pickup"),
    P::method<&IPlayer::setFov>("setFov"),
    P::custom<&glcMoveTo, Text, Vec3>("moveTo"),

    cmd::group("LocalPlayer", fullAccess, COCDefault).dynamicNames(),
    LP::prop<&ISquadManager::getFirstCommanderSelectDelay, &ISquadManager::setFirstCommanderSelectDelay>(
        "firstCommanderSelectDelay"),
    LP::prop<&ISquadManager::getCommanderSelectDelay, &ISquadManager::setCommanderSelectDelay>(
        "commanderSelectDelay"),

    cmd::group("CombatArea", fullAccess, COCDefault).dynamicNames(),
    CAM::method<&ICombatAreaManager::createCombatArea>("create"),
    CAM::method<&ICombatAreaManager::deleteActiveCombatArea>("deleteActiveCombatArea"),
    CAM::method<&ICombatAreaManager::setActiveCombatArea>("active"),
    CAM::method<&ICombatAreaManager::getActiveCombatAreaName>("getActiveCombatAreaName"),
    CA::prop<&CombatArea::layer>("layer"),
    CA::prop<&CombatArea::team>("team"),
    CA::prop<&CombatArea::min>("min"),
    CA::prop<&CombatArea::max>("max"),
    CA::prop<&CombatArea::inverted>("inverted"),
    CA::prop<&CombatArea::vehicles>("vehicles"),
    CA::prop<&CombatArea::usedByPathFinding>("usedByPathFinding"),
    CA::method<&CombatArea::addAreaPoint>("addAreaPoint"),

    cmd::group("CombatAreaManager", fullAccess, COCDefault).dynamicNames(),
    CAM::method<&ICombatAreaManager::setUse>("use"),
    CAM::method<&ICombatAreaManager::addVehicleDamage>("addVehicleDamage").types(glcCategoryFloat),
    CAM::method<&ICombatAreaManager::addVehicleTimer>("addVehicleTimer").types(glcCategoryFloat),
    CAM::custom<&glcAreaDamage, float, float>("damage", 0, COTSetGet),
    CAM::custom<&glcAreaTime, float, float>("timeAllowedOutside", 0, COTSetGet),

    cmd::group("Renderer", fullAccess, COCDefault).dynamicNames(),
    L::prop<&GL::getFogStartEndAndBase, &GL::setFogStartEndAndBase>("fogStartEndAndBase"),
};

} // namespace

ConsoleTable& gameLogicCommandTable() {
    static ConsoleTable table(gameLogicCommands);
    return table;
}

} // namespace kelo::ruv
