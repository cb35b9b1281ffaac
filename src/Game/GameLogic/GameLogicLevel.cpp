// Level load, unload and reset of the shared game logic.
#include <algorithm>
#include <list>
#include <set>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/StringUtil.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/IGame.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv {

namespace {

bool aiActive() { return ai::aiInstance && ai::aiInstance->isInitialized(); }

void runScript(const std::string& path, const std::string& first = std::string()) {
    if (io::mainConsole) io::mainConsole->run(path, first);
}

bool exists(const std::string& path) { return io::fileManager && io::fileManager->fileExists(path); }

const std::string CommonKey = "\\common\\";
const std::string CommonSortKey = "\\aaaaaaaaaaaaaaa\\";
const std::string CommonKeySlash = "/common/";
const std::string CommonSortKeySlash = "/aaaaaaaaaaaaaaa/";

} // namespace

int GameLogic::chooseMapSize(int maxPlayers, const std::vector<int>& found) {
    if (found.empty()) return maxPlayers;
    const int largest = *std::max_element(found.begin(), found.end());
    if (maxPlayers >= largest) return largest;
    for (int n : found)
        if (n >= maxPlayers) return n;
    return largest;
}

std::vector<std::string> GameLogic::orderConFiles(const std::string& directory, const std::vector<std::string>& names,
                                                  const std::vector<unsigned int>& sizes, bool ai) {
    std::set<std::string, NoCaseStringCompare> keys;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i < sizes.size() && sizes[i] == 0) continue;
        const std::string& name = names[i];
        if (name.find(".con") == std::string::npos && !(ai && name.find(".ai") != std::string::npos)) continue;
        std::string key = getLowerCase(name);
        // Common directories sort before their siblings, whichever separator the listing
        // uses.
        if (std::size_t at = key.find(CommonKey); at != std::string::npos)
            key.replace(at, CommonKey.size(), CommonSortKey);
        else if (std::size_t at2 = key.find(CommonKeySlash); at2 != std::string::npos)
            key.replace(at2, CommonKeySlash.size(), CommonSortKeySlash);
        keys.insert(directory + key);
    }
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (std::string key : keys) {
        if (std::size_t at = key.find(CommonSortKey); at != std::string::npos)
            key.replace(at, CommonSortKey.size(), CommonKey);
        else if (std::size_t at2 = key.find(CommonSortKeySlash); at2 != std::string::npos)
            key.replace(at2, CommonSortKeySlash.size(), CommonKeySlash);
        out.push_back(key);
    }
    return out;
}

bool GameLogic::loadAllConFiles(const std::string& directory) {
    if (m_loadAborted) return false;
    std::list<io::FileInfo> listing;
    if (io::fileManager) io::fileManager->findFiles(directory, true, listing);
    std::vector<std::string> names;
    std::vector<unsigned int> sizes;
    for (const io::FileInfo& f : listing) {
        if (f.isDirectory) continue;
        names.push_back(f.name);
        sizes.push_back(f.size);
    }
    for (const std::string& path : orderConFiles(directory, names, sizes, aiActive())) {
        runScript(path);
        if (m_loadAborted) return false;
    }
    return true;
}

bool GameLogic::loadInitFile(const std::string& levelPath) {
    const std::string path = levelPath + "Init.con";
    if (!exists(path)) {
        KZR_LOG << "Level init.con file not found:" << path;
        return false;
    }
    runScript(path);
    // The world is the primary heightmap's square around the origin: the object grid and
    // the world size that spawn-group positions are quantised against follow it.
    const int size = world::heightmapCluster ? world::heightmapCluster->getHeightmapSize() : 0;
    const float half = static_cast<float>(size) / 2.0f;
    if (world::objectManager) world::objectManager->initGrid(Vec2(-half, -half), Vec2(half, half), 7, Vec3(0.0f, 200.0f, 2000.0f));
    if (settings) {
        settings->intSet("GLSWorldSizeX", size);
        settings->intSet("GLSWorldSizeZ", size);
    }
    return true;
}

void GameLogic::loadVoiceMessages() {
    // The radio voice messages of the level join with their own part of the rules.
    runScript("Common/Sound/VoiceMessages.con");
}

void GameLogic::createSunTemplate() {
    if (world::objectTemplateManager) world::objectTemplateManager->createTemplate("LightSource", "sunlight");
}

void GameLogic::clearConsole() {
    if (!io::mainConsole) return;
    for (int i = 0; i < 30; ++i) io::mainConsole->output(" ");
}

bool GameLogic::preCacheSpawnedTemplates() {
    std::set<world::IObjectTemplate*> templates;
    for (const KitMap* table : {&m_kitTemplates, &m_soldierSkins}) {
        for (const auto& [key, name] : *table) {
            if (m_loadAborted) return false;
            world::IObjectTemplate* t =
                world::objectTemplateManager ? world::objectTemplateManager->getTemplate(name) : nullptr;
            if (!t) continue;
            templates.insert(t);
            addPreStoredTemplate(t->getId(), 64, 64);
        }
    }
    for (const char* marker : {"ordermarker_move", "ordermarker_defend", "ordermarker_attack"})
        if (world::IObjectTemplate* t =
                world::objectTemplateManager ? world::objectTemplateManager->getTemplate(marker) : nullptr)
            templates.insert(t);
    for (world::IObjectTemplate* t : templates) {
        if (m_loadAborted) return false;
        t->preCache();
    }
    return !m_loadAborted;
}

bool GameLogic::load(const std::string& levelPath) {
    if (m_levelLoaded || m_loadAborted) return false;
    if (levelPath.empty()) return false;
    m_levelDirectory = levelPath.substr(0, levelPath.size() - 1);
    if (io::fileManager) {
        io::fileManager->unmountArchive("*levels");
        io::fileManager->permitMountArchives(true);
        io::fileManager->mountArchive(m_levelDirectory + "/server.zip", m_levelDirectory);
        io::fileManager->permitMountArchives(false);
    }
    const int maxPlayers = game ? game->getCurrentMapMaxPlayers() : 0;
    const std::string mode = game ? game->getCurrentMapGameMode() : std::string();
    const std::string modeDirectory = "GameModes/" + mode + "/";
    std::vector<int> found;
    for (int n : {16, 32, 64, 128})
        if (exists(levelPath + modeDirectory + std::to_string(n) + "/GamePlayObjects.con")) found.push_back(n);
    if (found.empty()) KZR_LOG << "Unable to find GamePlayObjects.con";
    m_mapSize = chooseMapSize(maxPlayers, found);
    if (game) game->setCurrentMapSize(static_cast<unsigned int>(m_mapSize));
    if (settings) {
        settings->stringSet("GLGameLevelPath", levelPath);
    }
    createSunTemplate();
    runScript("Settings/ScoreManagerSetup.con");
    if (aiActive()) {
        runScript("AI/AIDefault.ai");
        runScript("AI/AIBehaviours.ai");
    }
    if (!loadAllConFiles("Objects/")) return false;
    runScript("Common/Material/MaterialManagerSettings.con");
    if (m_loadAborted || !loadInitFile(levelPath)) return false;
    loadVoiceMessages();
    if (m_loadAborted) return false;
    const std::string role = isServer() ? "host" : "client";
    if (aiActive()) {
        runScript("AI/AIRadioMessages.ai");
        if (m_mapSize != 0) {
            const std::string modeSize = "GameModes/" + mode + "/" + std::to_string(m_mapSize);
            runScript(levelPath + modeSize + "/AI/StrategicAreas.ai");
            runScript(levelPath + "AI/AI.ai");
            if (exists(levelPath + modeSize + "/AI/Strategies.ai")) {
                runScript(levelPath + modeSize + "/AI/Strategies.ai");
            } else {
                runScript("AI/AIDefaultStrategies.ai");
                runScript("AI/AIDefaultStrategiesAdd.ai");
            }
        }
    }
    if (m_loadAborted) return false;
    if (world::objectManager) world::objectManager->destroyObjects();
    runScript(levelPath + "StaticObjects.con");
    if (m_loadAborted) return false;
    const std::string modePath = "GameModes/" + mode + "/" + std::to_string(m_mapSize) + "/";
    if (!io::mainConsole || !io::mainConsole->run(levelPath + modePath + "GamePlayObjects.con", role))
        KZR_LOG << "Unable to load " << levelPath << modePath << "GamePlayeObjects.con";
    if (m_loadAborted) return false;
    runScript("Common/Score/ScoreManagerSettings.con");
    if (world::objectManager) world::objectManager->destroyObjects();
    // Pre-caching makes an object of every template that the round will spawn (which also
    // keeps those templates past the end of the load, when unused ones are deleted).
    world::ObjectTemplate::setIsPreCaching(true);
    m_precaching = true;
    if (world::objectTemplateManager) world::objectTemplateManager->preCacheObjects();
    const bool precached = !m_loadAborted && preCacheSpawnedTemplates() && setCreatedOnLoadFlag() && loadUpdateComponents();
    if (precached) clearConsole();
    if (world::objectManager) world::objectManager->destroyObjects();
    // A load that stops here leaves no pre-caching switched on behind it.
    m_precaching = false;
    world::ObjectTemplate::setIsPreCaching(false);
    if (!precached) return false;
    if (m_loadAborted) return false;
    if (playerManager)
        for (world::IPlayer* p : playerManager->getPlayers()) p->allocateFreeCamera();
    linkGameRuleManagers();
    m_levelLoaded = true;
    return true;
}

bool GameLogic::unload() {
    destroyAllControlPoints();
    reset();
    if (world::objectManager) world::objectManager->deleteAllRegisteredObjects();
    if (world::objectTemplateManager) world::objectTemplateManager->deleteAll(true);
    m_controlPointGroups.clear();
    m_controlPoints.clear();
    m_flags.clear();
    m_objectSpawners.clear();
    m_supplyDepots.clear();
    m_projectiles.clear();
    m_targets.clear();
    m_remoteControlled.clear();
    if (eventManager) eventManager->postEvent(EC_Core, 13, nullptr, 0.0f);
    if (io::fileManager) io::fileManager->unmountArchive("*levels");
    if (spawnManager) spawnManager->removeAll();
    removeAllGameRuleManagers();
    m_kitTemplateCache.clear();
    m_kitTemplates.clear();
    m_levelLoaded = false;
    return true;
}

bool GameLogic::reset() {
    if (eventManager) eventManager->postEvent(EC_GameLogic, 6, nullptr, 0.0f);
    killAllPlayers();
    if (world::objectManager) world::objectManager->destroyObjects();
    resetAllPlayers();
    resetAllObjects();
    WorldPref::resetWorldTime(0.0);
    WorldPref::resetTickCount(0);
    if (game)
        if (ISquadManager* squads = game->getSquadManager()) (void)squads;
    if (playerManager) resetPlayerFreeCameraPosition(playerManager->getLocalHumanPlayer());
    return true;
}

} // namespace kelo::ruv
