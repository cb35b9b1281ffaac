#pragma once
// A world for the game-rule objects: the object kinds' fixture with the game-rule template
// classes registered, a recording game server, a game logic whose status the test sets, the
// game logic's rule tables and a player manager of fake players.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "support/FakeGameLogic.h"
#include "../ObjectKindsFixture.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/ControlPointTemplate.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "Game/Objects/Game/TargetObjectTemplate.h"
#include "Game/Objects/Game/TriggerTemplate.h"
#include "Game/Objects/Game/SupplyInterfaces.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "support/FakePlayer.h"
#include "support/LogCapture.h"
#include "support/NullGameServer.h"

namespace gamerules {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// A notice sent to one player: its event id and payload.
struct SentNotice {
    unsigned int player;
    unsigned int eventId;
    std::vector<unsigned char> data;
    bool ifPlaying;
};

class RecordingGame : public test::NullGameServer {
public:
    IObject* createObjectOnAllClients(const IObjectTemplate* t, Vec3 position, Vec3 rotation, bool, int,
                                      int team) override {
        ++createCalls;
        if (failCreate || !objectManager) return nullptr;
        Mat4 m;
        m.setTranslation(position);
        IObject* o = objectManager->createObject(t, 0, &m);
        if (o) created.push_back({o, rotation, team});
        return o;
    }
    bool destroyObject(IObject* o) override {
        destroyed.push_back(o);
        o->destroy(true);
        return true;
    }
    void sendGameEventIfPlaying(unsigned int id, GameEvent* e) override { record(id, e, true); }
    void sendGameEventIfConnected(unsigned int id, GameEvent* e) override { record(id, e, false); }
    void sendGameEventToAllConnected(GameEvent* e) override {
        allConnected.push_back(e);
    }
    void record(unsigned int id, GameEvent* e, bool playing) {
        auto* p = dynamic_cast<PostRemoteEvent*>(e);
        if (p) notices.push_back({id, p->m_eventId, std::vector<unsigned char>(p->m_data, p->m_data + p->m_length), playing});
        e->release();
    }
    ~RecordingGame() {
        for (GameEvent* e : allConnected) e->release();
    }
    struct Created {
        IObject* object;
        Vec3 rotation;
        int team;
    };
    std::vector<Created> created;
    std::vector<IObject*> destroyed;
    std::vector<SentNotice> notices;
    std::vector<GameEvent*> allConnected;
    int createCalls = 0;
    bool failCreate = false;
};

class StatusLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return status; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    bool isServer() const override { return true; }
    int status = GSPlaying;
};

class RuleTables : public IGameRuleLogic {
public:
    void addControlPoint(IObject* p, int) override {
        auto* cp = dynamic_cast<ControlPointTemplate*>(p->getTemplate());
        controlPoints.emplace(cp ? cp->getControlPointId() : -1, p);
    }
    void removeControlPoint(IObject* p) override { eraseValue(controlPoints, p); }
    const GameRuleObjectMap& getControlPointMap() const override { return controlPoints; }
    std::string getTeamFlag(int team) const override { return team >= 0 && team < 3 ? flags[team] : ""; }
    void setSpawnGroupTeams(int cpId, int team) override { spawnGroupTeams.push_back({cpId, team}); }
    void addObjectSpawner(IObject* s) override { spawners.emplace(int(s->getId()), s); }
    void removeObjectSpawner(IObject* s) override { eraseValue(spawners, s); }
    const GameRuleObjectMap& getObjectSpawnerMap() const override { return spawners; }
    void addSupplyDepot(IObject* d) override { depots.emplace(int(d->getId()), d); }
    void removeSupplyDepot(IObject* d) override { eraseValue(depots, d); }
    void addTargetObject(int id, IObject* t) override { targets.emplace(id, t); }
    void removeTargetObject(int id, IObject*) override { targets.erase(id); }
    int takeLocalTargetCounter() override { return localTargets++; }
    const GameRuleObjectMap& getPcoMap() const override { return pcos; }
    IObject* getRemoteControlledObject(unsigned int id) const override {
        auto it = remoteControlled.find(int(id));
        return it == remoteControlled.end() ? nullptr : it->second;
    }
    void addPreStoredTemplate(unsigned int id, unsigned int count, unsigned int max) override {
        preStored.push_back({id, count, max});
    }
    static void eraseValue(GameRuleObjectMap& m, IObject* o) {
        std::erase_if(m, [o](const auto& kv) { return kv.second == o; });
    }
    GameRuleObjectMap controlPoints, spawners, depots, targets, pcos, remoteControlled;
    std::vector<std::pair<int, int>> spawnGroupTeams;
    std::vector<std::array<unsigned int, 3>> preStored;
    std::string flags[3] = {"flag_neutral", "flag_ch", "flag_us"};
    int localTargets = 0;
};

std::vector<ClassRegInfo> gameRuleClasses();

class GameRuleFixture : public kindtest::ObjectKindsFixture {
protected:
    GameRuleFixture();
    ~GameRuleFixture() override;

    // A fake player of the team, listed with the player manager.
    kzrtest::FakePlayer* addPlayer(int id, int team);

    kzrtest::ScopedClassRegistry m_rules;
    RecordingGame recordingGame;
    StatusLogic status;
    RuleTables tables;
    PlayerManager* players = new PlayerManager();
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> fakePlayers;
    IGame* previousGame = nullptr;
    kzrtest::LogCapture log;
};

} // namespace gamerules

namespace gamerules {
// An armour whose status the test sets (0 intact, 1 wreck, 2 destroyed).
class StatusArmor : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? static_cast<IArmorGLComp*>(this) : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float hp) override { hitPoints = hp; }
    int getStatus() override { return status; }
    float getMaxHitPoints() override { return maxHitPoints; }
    bool collision(int, int, IObject*) override { return true; }
    void setLastCollisionHeight(float) override {}
    bool isSendingMessage() override { return false; }
    float hitPoints = 100.0f, maxHitPoints = 100.0f;
    int status = 0;
};
} // namespace gamerules

namespace gamerules {
// A colliding object that answers the player-controlled-object interface, with an occupant.
class PcoObject : public SimpleObject, public IPlayerControlObject {
public:
    explicit PcoObject(const SimpleObjectTemplate* t) : SimpleObject(t) { updateFlags(OFCollision, 0); }
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
        return SimpleObject::queryInterface(iid);
    }
    void removeChildVehicle(IObject*) override {}
    IPlayer* getOccupingPlayer() override { return occupant; }
    bool isOccupied() override { return occupant != nullptr; }
    const std::vector<IObject*>& getWeapons(int slot) override {
        static const std::vector<IObject*> none;
        return slot == 0 ? weapons : none;
    }
    int getTeam() override { return team; }
    int getVehicleMod(int m) override { return m >= 1 && m <= 8 ? mods[m - 1] : 0; }
    // What a spawner leaves on it.
    void setTimeToLiveUnused(float s) override { timeToLive = s; }
    float getTimeToLiveUnused() override { return timeToLive; }
    void setTimeSpawned(float s) override { timeSpawned = s; }
    float getTimeSpawned() const override { return timeSpawned; }
    void setObjectSpawnerId(int id) override { spawnerId = id; }
    int getObjectSpawnerId() const override { return spawnerId; }
    void setObjectSpawnerHolding(bool on) override {
        holding = on;
        holdHistory.push_back(on);
    }
    bool getObjectSpawnerHolding() const override { return holding; }
    float timeToLive = -1.0f, timeSpawned = -1.0f;
    int spawnerId = -1;
    bool holding = false;
    std::vector<bool> holdHistory;
    int mods[8] = {};
    IPlayer* occupant = nullptr;
    std::vector<IObject*> weapons;
    int team = 0;
};
constexpr unsigned int CID_PcoLikeTemplate = 990201;
class PcoLikeTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override { return CID_PcoLikeTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_PcoLikeTemplate ? this : SimpleObjectTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return new PcoObject(this); }
};
} // namespace gamerules

namespace gamerules {
// A weapon object that takes offered rounds up to its room and records the offers.
class SuppliedWeapon : public SimpleObject, public ISuppliedWeapon {
public:
    explicit SuppliedWeapon(const SimpleObjectTemplate* t) : SimpleObject(t) {}
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISuppliedWeapon) return static_cast<ISuppliedWeapon*>(this);
        return SimpleObject::queryInterface(iid);
    }
    int getAmmoType() override { return ammoType; }
    int reloadAmmo(int amount, bool) override {
        offers.push_back(amount);
        const int taken = amount < room ? amount : room;
        room -= taken;
        return amount - taken;
    }
    float reloadAmmoPercent(float amount, bool) override {
        percentOffers.push_back(amount);
        return 0.0f;
    }
    int ammoType = 1, room = 1000;
    std::vector<int> offers;
    std::vector<float> percentOffers;
};
constexpr unsigned int CID_WeaponLikeTemplate = 990202;
class WeaponLikeTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override { return CID_WeaponLikeTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_WeaponLikeTemplate ? this : SimpleObjectTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return new SuppliedWeapon(this); }
};
// An armour that can be repaired, recording what it was given.
class RepairableArmor : public StatusArmor, public IRepairableArmor {
public:
    void addRef() override { StatusArmor::addRef(); }
    unsigned int getRef() override { return StatusArmor::getRef(); }
    void release() override { StatusArmor::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IRepairableArmor) return static_cast<IRepairableArmor*>(this);
        return StatusArmor::queryInterface(iid);
    }
    void heal(float amount) override {
        healed.push_back(amount);
        hitPoints = std::min(maxHitPoints, hitPoints + amount);
    }
    std::vector<float> healed;
};
} // namespace gamerules
