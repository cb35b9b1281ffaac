#pragma once
// Game events: small reference-counted messages that one side of a game connection hands
// to the connection's event manager and that the other side re-creates from the wire and
// executes, exactly once and in order.
//
// On the wire an event is its type id in W bits (W from the registry: the smallest n with
// 2^n - 1 >= the highest registered id) followed by the event's own fields. serialize writes
// both; deSerialize reads the fields after the manager consumed the id.
#include <cstdint>
#include <map>
#include <string>

#include "Core/Base.h"

namespace kelo::ruv {

namespace io {
class BitStream;
}

// Type ids of the game events (ids 18, 33, 44, 51, 52 and 53 are not used).
enum GameEventType : std::uint32_t {
    GEChallenge = 1,
    GEChallengeResponse = 2,
    GEConnectionType = 3,
    GEDataBlock = 4,
    GECreatePlayer = 5,
    GECreateObject = 6,
    GEDestroyObject = 7,
    GEDestroyPlayer = 8,
    GEEnterVehicle = 9,
    GEExitVehicle = 10,
    GEPostRemote = 11,
    GEChangePlayerName = 12,
    GEHandleDrop = 13,
    GEHandlePickup = 14,
    GEStringBlock = 15,
    GEJoinSquad = 16,
    GELeaveSquad = 17,
    GECommander = 19,
    GERadioMessage = 20,
    GEKilledBy = 21,
    GEChangeSquadName = 22,
    GESetPrivateSquad = 23,
    GEIssueSquadOrder = 24,
    GEInvite = 25,
    GERank = 26,
    GESetAcceptOrder = 27,
    GESetSquadLeader = 28,
    GESpotted = 29,
    GEArtillery = 30,
    GECreateKit = 31,
    GEStickyProjectile = 32,
    GEAmbientEffectArea = 34,
    GEVoipOnOff = 35,
    GECommanderCam = 36,
    GESupplyDrop = 37,
    GEVoipPlayerMuteEvent = 38,
    GEVote = 39,
    GEToggleFreeCamera = 40,
    GEMedal = 41,
    GEUnlock = 42,
    GEMissileInit = 43,
    GEUAV = 45,
    GEContentCheck = 46,
    GETargetDirection = 47,
    GEEndOfRound = 48,
    GEPythonCommand = 49,
    GERequest = 50,
    GEVoipSession = 54,
    GEKickBan = 55,
    GEBeginRound = 56,
    GECreateSpawnGroupEvent = 57,
    GERemoveSpawnGroupEvent = 58,
};

// The largest number of bits one event may take on the wire.
constexpr unsigned int MaximumGameEventSize = 1024;

class GameEvent : public IBase {
public:
    GameEvent() = default;
    ~GameEvent() override = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }

    virtual unsigned int getType() const = 0;
    // Logging hook: outgoing right after the event was written, incoming right before it
    // runs. Empty in every event of this system.
    virtual void logInfo(bool /*outgoing*/, int /*connection*/) {}
    // On the sender, once the peer confirmed the event's block and every earlier one; the
    // context points to the 32-bit id of the connection that confirmed it.
    virtual void eventReceivedByRemote(void* /*context*/) {}
    virtual bool executeClient() { return true; }
    // On the server; the argument is the id of the connection that sent the event (-1 for
    // events the server raises itself).
    virtual bool executeServer(int /*connection*/) { return true; }
    // Reads the fields (the type id is already consumed); false when they do not read.
    virtual bool deSerialize(io::BitStream* stream) = 0;
    // Writes the type id and the fields; false when they do not fit or do not write.
    virtual bool serialize(io::BitStream* stream) = 0;

    std::int32_t getSequenceNumber() const { return m_sequenceNumber; }
    // The stream's error code that the last failed serialize or deSerialize cleared (1: no
    // room, 2: ran out, 4: a value out of range); main thread only.
    static std::int32_t getLastStreamError() { return s_lastStreamError; }
    static void setLastStreamError(std::int32_t code) { s_lastStreamError = code; }
    void setSequenceNumber(std::int32_t n) { m_sequenceNumber = n; }

protected:
    // The common frame of serialize: the type id in the registry's width.
    bool writeTypeId(io::BitStream* stream) const;
    // The common end of serialize and deSerialize: a set error flag is cleared and reported
    // as false.
    static bool finish(io::BitStream* stream);

private:
    static std::int32_t s_lastStreamError;
    std::int32_t m_refCount = 1;
    std::int32_t m_sequenceNumber = -1;
};

// Intrusive pointer to an event: one reference per pointer copy.
template <class T>
class SmartPtr {
public:
    SmartPtr() = default;
    // Takes its own reference.
    SmartPtr(T* p) : m_p(p) { // NOLINT: implicit on purpose, as a plain pointer converts
        if (m_p) m_p->addRef();
    }
    SmartPtr(const SmartPtr& o) : m_p(o.m_p) {
        if (m_p) m_p->addRef();
    }
    SmartPtr(SmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~SmartPtr() {
        if (m_p) m_p->release();
    }
    SmartPtr& operator=(SmartPtr o) noexcept {
        T* t = m_p;
        m_p = o.m_p;
        o.m_p = t;
        return *this;
    }
    // Takes over a reference that the caller holds (no addRef).
    static SmartPtr adopt(T* p) {
        SmartPtr s;
        s.m_p = p;
        return s;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class IGameEventMaker {
public:
    // A new event with one reference, its fields at their defaults.
    virtual GameEvent* createEvent() = 0;

protected:
    ~IGameEventMaker() = default;
};

template <class T>
class GameEventMakerMaker : public IGameEventMaker {
public:
    GameEvent* createEvent() override { return new T(); }
    static GameEventMakerMaker m_registerThis;
};
template <class T>
GameEventMakerMaker<T> GameEventMakerMaker<T>::m_registerThis;

// Type id -> maker and name. The process has one, gameEventRegistry.
class GameEventRegistry : public IBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    GameEventRegistry() = default;
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }

    // A second registration of an id is reported and keeps the first. Always true.
    bool registerEventMaker(unsigned int id, const std::string& name, IGameEventMaker* maker);
    IGameEventMaker* getEventMaker(unsigned int id) const;
    // The registered name, or "Unknown event".
    const std::string& getEventName(unsigned int id) const;
    // The width of a type id on the wire.
    unsigned int getTypeIdBits() const { return m_typeIdBits; }
    int getHighestId() const { return m_highestId; }

private:
    std::map<unsigned int, IGameEventMaker*> m_makers;
    std::map<unsigned int, std::string> m_names;
    std::int32_t m_highestId = 0;
    unsigned int m_typeIdBits = 0;
};

extern GameEventRegistry gameEventRegistry;
extern const std::string UnknownEventName;

// The smallest n with 2^n - 1 >= highest.
constexpr unsigned int typeIdBitsFor(std::uint32_t highest) {
    return highest == 0 ? 0u : 32u - static_cast<unsigned int>(__builtin_clz(highest));
}

} // namespace kelo::ruv
