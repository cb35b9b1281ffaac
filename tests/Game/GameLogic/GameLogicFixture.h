#pragma once
// A server game logic with the game-rule managers, a player manager of real players, a
// recording game server and recorded script events, over the scene fixture's templates
// and objects.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/Common/GameEvent.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Persistence/IModInfo.h"
#include "Scene/Object/SceneFixture.h"
#include "support/NullGameServer.h"

namespace gamelogictest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// One sent or posted game event, as the tests compare it.
struct Sent {
    unsigned int type;
    int category = -1, id = -1, a = 0, b = 0;
    unsigned int to = 0xFFFFFFFFu;
};

class RecordingServer : public kelo::ruv::test::NullGameServer {
public:
    void sendGameEventToAllPlaying(GameEvent* e) override { keep(e, 0xFFFFFFFFu); }
    void sendGameEventToAllConnected(GameEvent* e) override { keep(e, 0xFFFFFFFFu); }
    void sendGameEventIfPlaying(unsigned int to, GameEvent* e) override { keep(e, to); }
    void sendGameEventIfConnected(unsigned int to, GameEvent* e) override { keep(e, to); }
    IObject* createObjectOnAllClients(const IObjectTemplate* t, Vec3 position, Vec3, bool, int, int) override {
        if (!t || !objectManager) return nullptr;
        IObject* o = objectManager->createObject(t, 0, nullptr);
        if (o) o->setAbsolutePosition(position);
        created.push_back(o);
        return o;
    }
    bool enterVehicle(IPlayer* p, IObject* v, bool setDefault) override {
        p->setVehicle(v, 0);
        if (setDefault) p->setDefaultVehicle(v);
        return true;
    }
    bool exitVehicle(IPlayer* p, bool, bool) override { return p->setVehicle(nullptr, -1); }
    int getCurrentMapMaxPlayers() const override { return maxPlayers; }
    // The game server's unload reaches the game logic's; a load marks the level loaded.
    bool unload() override {
        ++unloads;
        return gameLogic ? gameLogic->unload() : true;
    }
    bool loadPath(const std::string& level) override {
        loaded.push_back(level);
        if (onLoad) onLoad();
        return true;
    }
    // The events of one kind (0: all) sent since the last clear.
    std::vector<Sent> of(unsigned int type) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (type == 0 || s.type == type) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<IObject*> created;
    std::vector<std::string> loaded;
    int unloads = 0;
    int maxPlayers = 32;
    std::function<void()> onLoad;

private:
    void keep(GameEvent* e, unsigned int to) {
        Sent s{e->getType()};
        s.to = to;
        if (auto* r = dynamic_cast<PostRemoteEvent*>(e)) {
            s.category = r->m_category;
            s.id = static_cast<int>(r->m_eventId);
            if (r->m_length >= 4) std::memcpy(&s.a, r->m_data, 4);
        } else if (auto* b = dynamic_cast<BeginRoundEvent*>(e)) {
            s.a = b->m_state;
            s.b = static_cast<int>(b->m_tick);
        } else if (auto* o = dynamic_cast<EndOfRoundEvent*>(e)) {
            s.a = o->m_roundsLeft;
        } else if (auto* g = dynamic_cast<CreateSpawnGroupEvent*>(e)) {
            s.a = g->m_groupId;
            s.b = g->m_x;
        }
        sent.push_back(s);
        e->release();
    }
};

// A mod catalogue in which every map offers "gpm_cq", so that map lists take any name.
class AnyMapModInfo : public IModInfo {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase || iid == IID_IModInfo ? this : nullptr; }
    bool getModInfo() override { return true; }
    std::vector<Mod>& getModList() override { return mods; }
    Map* getMap(const std::string&) const override { return nullptr; }
    Mod* getCurrentMod() const override { return nullptr; }
    Map* findMapFromCurrentMod(const std::string& dirName) override {
        map.dirName = dirName;
        map.gameModes = {GameMode{"gpm_cq", {}}};
        return &map;
    }
    Mod* getModFromName(const std::string&) override { return nullptr; }
    Map* getMapFromGameSpyId(int) override { return nullptr; }
    std::string getMapNameFromMap(const std::string& d) override { return d; }
    std::string getMapPathFromMap(const std::string& d) override { return d; }
    void addNameForGameMode(const std::string&, const std::string&) override {}
    std::string getNameFromGameMode(const std::string& m) override { return m; }
    std::vector<Mod> mods;
    Map map;
};

// A template that answers as a kit template.
constexpr unsigned int CID_KitLikeTemplate = 990201;
class KitLikeTemplate : public scenetest::TestTemplate {
public:
    void* queryImplementation(unsigned int cid) override { return cid == 38038 ? this : nullptr; }
};

// The classes the game-rule tests add to the scene fixture's registry.
class GameLogicTestClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IClassServer ? this : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        c.push_back({990301, ModInfoClassName, &createInstanceOf<AnyMapModInfo>});
        c.push_back({CID_KitLikeTemplate, "kelo.test.KitLike", &createInstanceOf<KitLikeTemplate>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

struct ScriptCall {
    int event, count, a, b;
};
inline std::vector<ScriptCall> g_scriptCalls;
inline void recordScript(int event, int count, int a, int b) { g_scriptCalls.push_back({event, count, a, b}); }

// The server's logic with a level marked as loaded (the level load has its own tests).
class LoadedLogic : public ServerGameLogic {
public:
    void markLoaded() { m_levelLoaded = true; }
};

class GameLogicFixture : public scenetest::SceneFixture {
protected:
    GameLogicFixture() {
        m_registry.manager()->registerServer(m_extraClasses);
        const ServerSettings* s = ServerSettings::instance();
        m_saved = {s->numPlayersNeededToStart, s->startDelay,  s->timeLimit, s->roundsPerMap,
                   s->endDelay,                s->endOfRoundDelay, s->notEnoughPlayersRestartDelay};
        WorldPref::resetTickCount(0);
        game = &server;
        playerManager = &players;
        Player::install();
        world::scoreManager = scores;
        spawnManager = spawns;
        g_scriptCalls.clear();
        ServerGameLogic::scriptEventSink = &recordScript;
        ServerGameLogic::m_startTicketsPerSetup[0].clear();
        ServerGameLogic::m_startTicketsPerSetup[1].clear();
        logic = new LoadedLogic();
        gameLogic = logic;
        server.onLoad = [this] { logic->markLoaded(); };
        server.sent.clear();
    }
    ~GameLogicFixture() override {
        for (IPlayer* p : std::vector<IPlayer*>(players.getPlayers())) {
            players.removePlayer(p);
            p->release();
        }
        gameLogic = nullptr;
        logic->release();
        manager->deleteAllRegisteredObjects();
        spawnManager = nullptr;
        spawns->release();
        world::scoreManager = nullptr;
        scores->release();
        PlayerManager::setPlayerMaker(nullptr);
        playerManager = nullptr;
        game = nullptr;
        ServerSettings* s = ServerSettings::instance();
        s->numPlayersNeededToStart = m_saved.need;
        s->startDelay = m_saved.startDelay;
        s->timeLimit = m_saved.timeLimit;
        s->roundsPerMap = m_saved.roundsPerMap;
        s->endDelay = m_saved.endDelay;
        s->endOfRoundDelay = m_saved.endOfRoundDelay;
        s->notEnoughPlayersRestartDelay = m_saved.notEnough;
        while (MapList::instance()->getMapCount() > 0) MapList::instance()->removeEntry(0, true);
        WorldPref::resetTickCount(0);
        m_registry.manager()->unregisterServer(m_extraClasses);
        m_extraClasses->release();
    }

    Player* human(int id, int team = 1) {
        auto* p = static_cast<Player*>(players.createPlayer(CID_Player, "p" + std::to_string(id), id));
        p->setIsConnected(true);
        p->setTeam(team);
        return p;
    }
    // A loaded level on which the round runs.
    void loaded() { logic->markLoaded(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) logic->update(1.0f / 30.0f);
    }
    int scriptCount(int event) const {
        int n = 0;
        for (const ScriptCall& c : g_scriptCalls) n += c.event == event;
        return n;
    }

    GameLogicTestClasses* m_extraClasses = new GameLogicTestClasses;
    RecordingServer server;
    PlayerManager players;
    ScoreManager* scores = new ScoreManager();
    SpawnManager* spawns = new SpawnManager();
    LoadedLogic* logic = nullptr;
    struct SavedSettings {
        int need, startDelay, timeLimit, roundsPerMap, endDelay, endOfRoundDelay;
        float notEnough;
    } m_saved{};
};

// A spawn point for the spawn tests: a scene object that answers the spawn-point interface.
class FakeSpawnPoint : public scenetest::TestObjectAs<ISpawnPoint, kelo::ruv::IID_ISpawnPoint> {
public:
    explicit FakeSpawnPoint(const IObjectTemplate* t) : TestObjectAs(t) {}
    bool spawn(IObject*, float) override { return true; }
    bool isOccupied(float) override { return false; }
    void setActive(bool on) override { active = on; }
    bool getActive(bool, int) override { return active; }
    bool getEnterOnSpawn() override { return false; }
    bool getAIEnterOnSpawn() override { return false; }
    IObject* getObjectToEnter(bool, int) override { return nullptr; }
    void setSpawnGroupId(int g) override { group = g; }
    int getSpawnGroupId() override { return group; }
    bool getSpawnPosition(Vec3& p, bool) override {
        p = where;
        return placeFound;
    }
    Vec3 getSpawnRotation() override { return Vec3(); }
    void setOverrideEnterOnSpawn(bool) override {}
    bool getOverrideEnterOnSpawn() override { return false; }
    void setProneOnSpawn(bool) override {}
    bool getProneOnSpawn() override { return false; }
    bool getOnlyForAI() override { return onlyForAI; }
    bool getOnlyForHuman() override { return false; }

    bool active = true, onlyForAI = false, placeFound = true;
    int group = 0;
    Vec3 where{10.0f, 20.0f, 30.0f};
};

} // namespace gamelogictest
