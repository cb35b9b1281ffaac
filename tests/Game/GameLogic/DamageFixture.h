#pragma once
// The damage road's world: soldiers and vehicles made of scene test objects that answer
// the player-control interface, a fake armour that keeps the records the rules read and
// write, a game server that keeps every payload it is asked to send, recorded script
// events of the rules and recorded local engine events of the game-logic category.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameLogic/RulesScriptEvents.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "support/LogCapture.h"

namespace gamelogictest {

// An armour with hit points, a wreck limit and the rules' records. A hit that takes a
// soldier's armour to 0 or below puts its occupant man-down, as the soldier does.
class RulesArmour : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? static_cast<IArmorGLComp*>(this) : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float hp) override { hitPoints = hp; }
    int getStatus() override { return hitPoints > 0.0f ? 0 : (hitPoints > -maxWreck ? 1 : 2); }
    float getMaxHitPoints() override { return maxHitPoints; }
    float getMaxWreckHitPoints() override { return maxWreck; }
    bool isInvunerable() override { return invulnerable; }
    IObject* getObject() override { return object; }
    void damage(float amount, IPlayer* attacker) override {
        damageCalls.push_back({amount, attacker});
        hitPoints -= amount;
        if (manDownPlayer && getStatus() == 1 && !manDownPlayer->getIsManDown()) manDownPlayer->setIsManDown(true);
    }
    void heal(float amount) override { hitPoints = std::min(maxHitPoints, hitPoints + amount); }
    void revive(float amount) override {
        if (getStatus() == 1) hitPoints += amount;
    }
    void fullDestroy() override { fullyDestroyed = true; }
    void setLastHitPlayer(IPlayer* p) override { lastPlayer = p; }
    IPlayer* getLastHitPlayer() override { return lastPlayer; }
    void setLastHitWeapon(IObject* w) override { lastWeapon = w; }
    IObject* getLastHitWeapon() override { return lastWeapon; }
    void setLastHitVehicle(IObject* v) override { lastVehicle = v; }
    IObject* getLastHitVehicle() override { return lastVehicle; }
    void setLastHitDirection(const Vec3& d, bool) override { lastDirection = d; }
    Vec3 getLastHitDirection() override { return lastDirection; }
    int getLastHitBoneIndex() override { return bone; }
    void accumulateDamageNorm(float f) override { accumulated += f; }
    float getAccumulatedDamageNorm() override { return accumulated; }
    void resetAccumulatedDamageNorm() override { accumulated = 0.0f; }
    DamageFromPlayerList* getDamageFromPlayers() override { return &fromPlayers; }
    DamageFromPlayerList* getVehicleDamageFromPlayers() override { return &fromPlayersInVehicle; }
    PlayerRefList* getTeamDamagePlayers() override { return &teamDamagers; }

    struct Hit {
        float amount;
        IPlayer* attacker;
    };
    float hitPoints = 100.0f, maxHitPoints = 100.0f, maxWreck = 50.0f, accumulated = 0.0f;
    bool invulnerable = false, fullyDestroyed = false;
    int bone = 7;
    Vec3 lastDirection;
    IObject* object = nullptr;
    IPlayer* manDownPlayer = nullptr;
    IPlayer* lastPlayer = nullptr;
    IObject* lastWeapon = nullptr;
    IObject* lastVehicle = nullptr;
    std::vector<Hit> damageCalls;
    DamageFromPlayerList fromPlayers, fromPlayersInVehicle;
    PlayerRefList teamDamagers;
};

// A soldier, vehicle or seat: a scene object that answers the player-control interface
// (unless `controllable` is off) with an occupant, a team, modifiers and seats.
class RulesObject : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    explicit RulesObject(const IObjectTemplate* t) : TestObjectAs(t) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IPlayerControlObject && !controllable) return nullptr;
        if (iid == entryPointInterface && entryPoint) return TestObjectAs::queryInterface(IID_IObject);
        return TestObjectAs::queryInterface(iid);
    }
    void removeChildVehicle(IObject*) override {}
    bool isAllowedToExit() override { return mayExit; }
    IPlayer* getOccupingPlayer() override { return occupant; }
    int getTeam() override { return team; }
    int getDefaultTeam() const override { return defaultTeam; }
    int getVehicleMod(int m) override { return m >= 1 && m <= 8 ? mods[m - 1] : 0; }
    const std::map<int, IPlayerControlObject*>& getPcos() override { return seats; }
    IObject* getActiveWeapon(int slot) override { return slot == 0 ? weapon : nullptr; }
    const std::vector<IObject*>& getWeapons() override { return weapons; }
    int getAmmoStatus() override { return ammoStatus; }

    // The scene's entry-point interface id (an entry point answers it).
    static constexpr unsigned int entryPointInterface = 50022;
    bool controllable = true, entryPoint = false, mayExit = true;
    IPlayer* occupant = nullptr;
    int team = 0, defaultTeam = 0, ammoStatus = 15;
    int mods[8] = {};
    std::map<int, IPlayerControlObject*> seats;
    IObject* weapon = nullptr;
    std::vector<IObject*> weapons;
};

// A template of a simple object (soldier, vehicle or plain by class id) that makes RulesObjects.
class RulesTemplate : public scenetest::TestTemplate {
public:
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_SimpleObjectTemplate && simple ? this : nullptr;
    }
    IObject* createObject() override { return new RulesObject(this); }
    bool simple = true;
};

// Everything sent or posted with its payload.
struct Payload {
    unsigned int type = 0;
    int category = -1, id = -1;
    unsigned int to = 0xFFFFFFFFu;
    std::vector<unsigned char> bytes;
    KilledByData killedBy;
    int word(int i) const {
        std::int32_t v = 0;
        if (bytes.size() >= static_cast<std::size_t>(4 * i + 4)) std::memcpy(&v, bytes.data() + 4 * i, 4);
        return v;
    }
};

class PayloadServer : public RecordingServer {
public:
    void sendGameEventToAllPlaying(GameEvent* e) override {
        keepPayload(e, 0xFFFFFFFFu);
        RecordingServer::sendGameEventToAllPlaying(e);
    }
    void sendGameEventToAllConnected(GameEvent* e) override {
        keepPayload(e, 0xFFFFFFFFu);
        RecordingServer::sendGameEventToAllConnected(e);
    }
    void sendGameEventIfPlaying(unsigned int to, GameEvent* e) override {
        keepPayload(e, to);
        RecordingServer::sendGameEventIfPlaying(to, e);
    }
    void sendGameEventIfConnected(unsigned int to, GameEvent* e) override {
        keepPayload(e, to);
        RecordingServer::sendGameEventIfConnected(to, e);
    }
    void radioMessage(TargetChannel channel, const std::string& message, IPlayer*, unsigned int, bool, bool) override {
        radio.push_back({static_cast<int>(channel), message});
    }
    void failedExitVehicle(int id) override { failedExits.push_back(id); }
    // Remote events of the game-logic category with that id.
    std::vector<Payload> remote(int category, int id) const {
        std::vector<Payload> out;
        for (const Payload& p : payloads)
            if (p.type == GEPostRemote && p.category == category && p.id == id) out.push_back(p);
        return out;
    }
    std::vector<Payload> killNotices() const {
        std::vector<Payload> out;
        for (const Payload& p : payloads)
            if (p.type == GEKilledBy) out.push_back(p);
        return out;
    }

    std::vector<Payload> payloads;
    std::vector<std::pair<int, std::string>> radio;
    std::vector<int> failedExits;

private:
    void keepPayload(GameEvent* e, unsigned int to) {
        Payload p;
        p.type = e->getType();
        p.to = to;
        if (auto* r = dynamic_cast<PostRemoteEvent*>(e)) {
            p.category = r->m_category;
            p.id = static_cast<int>(r->m_eventId);
            p.bytes.assign(r->m_data, r->m_data + r->m_length);
        } else if (auto* k = dynamic_cast<KilledByEvent*>(e)) {
            p.killedBy = k->m_data;
        }
        payloads.push_back(p);
    }
};

struct RecordedRulesEvent {
    RulesScriptEvent event;
    AssistTable assists;
};
inline std::vector<RecordedRulesEvent> g_rulesEvents;
inline void recordRulesEvent(const RulesScriptEvent& e) {
    g_rulesEvents.push_back({e, e.assists ? *e.assists : AssistTable()});
}

// Local engine events of the game-logic category, with their data as posted.
class GameLogicEventLog : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void* data) override {
        std::vector<unsigned char> bytes;
        if (id == 3 && data) {
            const auto* b = static_cast<const unsigned char*>(data);
            bytes.assign(b, b + GameLogicDamage::KilledByRecordSize);
        }
        events.push_back({id, bytes});
    }
    int count(unsigned int id) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [id](const auto& e) { return e.first == id; }));
    }
    std::vector<std::pair<unsigned int, std::vector<unsigned char>>> events;
};

constexpr unsigned int CID_RulesTemplate = 990400;
class DamageTestClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IClassServer ? this : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        c.push_back({CID_RulesTemplate, "kelo.test.RulesObject", &createInstanceOf<RulesTemplate>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

class DamageFixture : public GameLogicFixture {
protected:
    DamageFixture() {
        m_registry.manager()->registerServer(m_damageClasses);
        templates->registerTemplateClass(CID_RulesTemplate, "RulesObject");
        game = &rec;
        g_rulesEvents.clear();
        rulesScriptEventSink = &recordRulesEvent;
        m_events->registerEventHandler(EC_GameLogic, &localEvents, 0);
        soldierTemplate = rulesTemplate("soldier_t", CID_SoldierTemplate);
        vehicleTemplate = rulesTemplate("tank_t", 990401);
        weaponTemplate = rulesTemplate("rifle_t", 990402);
        logic->setGameStatus(GSPlaying, false, 0.0f);
        rec.payloads.clear();
    }
    ~DamageFixture() override {
        game = &server;
        m_events->unregisterEventHandler(EC_GameLogic, &localEvents);
        rulesScriptEventSink = &sendRulesScriptEventToHost;
        ServerSettings* s = ServerSettings::instance();
        s->soldierFriendlyFire = s->vehicleFriendlyFire = s->soldierSplashFriendlyFire = s->vehicleSplashFriendlyFire =
            100;
        s->spawnTime = 5.0f;
        s->hitIndicator = true;
        manager->deleteAllRegisteredObjects();
        m_registry.manager()->unregisterServer(m_damageClasses);
        m_damageClasses->release();
    }

    RulesTemplate* rulesTemplate(const std::string& name, unsigned int classId) {
        auto* t = static_cast<RulesTemplate*>(templates->createTemplate(CID_RulesTemplate, name));
        t->classId = classId;
        return t;
    }
    RulesObject* object(RulesTemplate* t, RulesArmour** armourOut = nullptr, float hitPoints = 100.0f) {
        auto* o = static_cast<RulesObject*>(create(t));
        auto* a = new RulesArmour();
        a->object = o;
        a->hitPoints = hitPoints;
        a->maxHitPoints = std::max(hitPoints, 1.0f);
        o->setComponent(IID_IArmorGLComp, a);
        a->release();
        if (armourOut) *armourOut = a;
        return o;
    }
    // A living player of the team in a soldier of its own.
    Player* soldierPlayer(int id, int team, RulesArmour** armourOut = nullptr, RulesObject** soldierOut = nullptr) {
        Player* p = human(id, team);
        RulesArmour* a = nullptr;
        RulesObject* s = object(soldierTemplate, &a);
        s->occupant = p;
        s->team = team;
        a->manDownPlayer = p;
        p->setIsAlive(true);
        rec.enterVehicle(p, s, true);
        if (armourOut) *armourOut = a;
        if (soldierOut) *soldierOut = s;
        return p;
    }
    bool hit(IObject* victim, float damage, IPlayer* attacker, AssistList* assists = nullptr, int team = -1,
             bool canTeamKill = false, IObject* weapon = nullptr, IObject* vehicle = nullptr) {
        return logic->giveDamage(victim, damage, attacker, assists, nullptr,
                                 team >= 0 ? team : (attacker ? attacker->getTeam() : 0), weapon, vehicle, Vec3(),
                                 Vec3(0.0f, 0.0f, 1.0f), 5, false, canTeamKill, false);
    }
    std::vector<RecordedRulesEvent> rulesEvents(int event) const {
        std::vector<RecordedRulesEvent> out;
        for (const RecordedRulesEvent& e : g_rulesEvents)
            if (e.event.event == event) out.push_back(e);
        return out;
    }

    DamageTestClasses* m_damageClasses = new DamageTestClasses;
    PayloadServer rec;
    GameLogicEventLog localEvents;
    RulesTemplate* soldierTemplate = nullptr;
    RulesTemplate* vehicleTemplate = nullptr;
    RulesTemplate* weaponTemplate = nullptr;
};

} // namespace gamelogictest
