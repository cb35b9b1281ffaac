#pragma once
// Fakes for the stream tests: a game that answers the game server's interface and records
// what the events ask of it, a player manager over a few fake players, a bus listener that
// keeps what was posted, a capture of Log lines and a test event of any size.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Debug.h"
#include "Core/EventManager.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/GameEvent.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/IGame.h"
#include "IO/BitStream.h"
#include "IO/Network/ProtocolLayer/SWConnection.h"
#include "support/FakePlayer.h"
#include "support/NullGameServer.h"

namespace streamstest {

using namespace kelo::ruv;

// Log lines delivered while the capture lives.
struct LogCapture {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void callback(DebugType, const std::string&, const std::string&, int, const std::string&,
                         const std::string& message, const std::string&, void*) {
        lines().push_back(message);
    }
    LogCapture() {
        lines().clear();
        setDebugCallback(DT_Log, &LogCapture::callback, nullptr);
        turnOnAllDebug(DT_Log);
    }
    ~LogCapture() { setDebugCallback(DT_Log, nullptr, nullptr); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// A test event: `bits` payload bits of a pattern, or a ranged value that may be out of range.
class BlobEvent : public GameEvent {
public:
    static constexpr unsigned int Id = 18; // an id no event of the protocol uses
    BlobEvent() = default;
    explicit BlobEvent(unsigned int bits, std::uint32_t tag = 0) : m_bits(bits), m_tag(tag) {}
    unsigned int getType() const override { return Id; }
    bool serialize(io::BitStream* s) override {
        writeTypeId(s);
        s->writeUInt(m_bits, 16);
        s->writeUInt(m_tag, 16);
        s->writeRangedInt(m_ranged, 0, 7);
        for (unsigned int left = m_bits; left > 0;) {
            const unsigned int n = left < 32 ? left : 32;
            s->writeUInt(0xA5A5A5A5u, n);
            left -= n;
        }
        return finish(s);
    }
    bool deSerialize(io::BitStream* s) override {
        s->readUInt(m_bits, 16);
        s->readUInt(m_tag, 16);
        m_ranged = s->readRangedInt(0, 7);
        for (unsigned int left = m_bits; left > 0;) {
            const unsigned int n = left < 32 ? left : 32;
            std::uint32_t v;
            s->readUInt(v, n);
            left -= n;
        }
        return finish(s);
    }
    void eventReceivedByRemote(void* context) override {
        confirmed().push_back({m_tag, *static_cast<int*>(context)});
    }
    bool executeServer(int connection) override {
        executed().push_back({m_tag, connection});
        return true;
    }
    // Bits on the wire: type id, 16 + 16 + 4 header bits, then the payload.
    static unsigned int wireBits(unsigned int bits) { return gameEventRegistry.getTypeIdBits() + 36 + bits; }

    static std::vector<std::pair<std::uint32_t, int>>& confirmed() {
        static std::vector<std::pair<std::uint32_t, int>> v;
        return v;
    }
    static std::vector<std::pair<std::uint32_t, int>>& executed() {
        static std::vector<std::pair<std::uint32_t, int>> v;
        return v;
    }

    std::uint32_t m_bits = 0;
    std::uint32_t m_tag = 0;
    int m_ranged = 0;
};

inline void registerTestEvents() {
    registerGameEvents();
    static bool once = false;
    if (once) return;
    once = true;
    gameEventRegistry.registerEventMaker(BlobEvent::Id, "BlobEvent", &GameEventMakerMaker<BlobEvent>::m_registerThis);
}

// Keeps every event posted on the network and engine categories.
struct BusRecorder : IEventListener {
    struct Posted {
        EventCategory category;
        unsigned int id;
        int source = -2;
        std::vector<unsigned char> data;
        std::uint32_t blockType = 0, blockSize = 0;
        int connection = -1;
        std::string text;
        int sender = -2;
        int channel = -1;
        unsigned int first = 0, second = 0;
        bool node = false;
    };
    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;
    std::vector<Posted> posted;
    // Called inside a dispatch, before the record is kept.
    std::function<void(EventCategory, unsigned int)> onEvent;
};

class FakePlayerManager : public world::IPlayerManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    using IPlayer = world::IPlayer;
    using PlayerList = world::PlayerList;
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void addPlayer(IPlayer* p) override { players[p->getId()] = p; }
    void removePlayer(IPlayer* p) override { players.erase(p->getId()); }
    IPlayer* getPlayerFromName(const std::string&) override { return nullptr; }
    IPlayer* getPlayerFromId(int id) override {
        auto it = players.find(id);
        return it == players.end() ? nullptr : it->second;
    }
    IPlayer* getNextPlayerFromId(int) override { return nullptr; }
    IPlayer* getPlayerFromProfileId(int) override { return nullptr; }
    IPlayer* getPlayerFromIdString(const std::string&) override { return nullptr; }
    IPlayer* getLocalHumanPlayer() override { return local; }
    void setLocalHumanPlayer(IPlayer* p) override { local = p; }
    void setLocalHumanPlayer(int id) override { local = getPlayerFromId(id); }
    PlayerList& getPlayers() override { return list; }
    PlayerList& getPlayersSortedByScore() override { return list; }
    PlayerList& getPlayersSortedByRank() override { return list; }
    PlayerList& getPlayers(int) override { return list; }
    PlayerList& getPlayersSortedByScore(int) override { return list; }
    PlayerList& getPlayersSortedByRank(int) override { return list; }
    PlayerList& getPlayersInSquad(int, int) override { return list; }
    PlayerList& getPlayersInSquadSortedByScore(int, int) override { return list; }
    PlayerList& getPlayersInSquadSortedByRank(int, int) override { return list; }
    PlayerList& getTeamSquadLeaders(int) override { return list; }
    void registerPlayerClass(unsigned int, const std::string&) override {}
    void getPlayerClasses(world::PlayerClassList&) override {}
    const std::string& getClassNameFromPlayerClassID(unsigned int) const override { return empty; }
    IPlayer* createPlayer(unsigned int, const std::string&, int) override { return nullptr; }
    IPlayer* createPlayer(const std::string&, const std::string&, int) override { return nullptr; }
    bool saveAllPlayers(const std::string&) override { return false; }
    IPlayer* getActivePlayer() const override { return nullptr; }
    void setActivePlayer(IPlayer*) override {}
    int getNumberOfPlayers() const override { return static_cast<int>(players.size()); }
    int getNumberOfHumanPlayers() const override { return 0; }
    int getNumberOfAliveHumanPlayers() const override { return 0; }
    int getNrOfPlayerInTeam(int) override { return 0; }
    int getNrOfPlayerInSquads(int) override { return 0; }
    int getNrOfPlayersInSquad(int, int) override { return 0; }
    PlayerList& getInvitedPlayers(int, int) override { return list; }
    int getNrOfActiveSquads(int) override { return 0; }
    int getTeamToAddPlayer(float, float) override { return 1; }
    bool deactivatePlayer(int) override { return false; }
    bool reactivatePlayer(int) override { return false; }
    bool renamePlayer(IPlayer*, const std::string&) override { return false; }

    std::map<int, IPlayer*> players;
    IPlayer* local = nullptr;
    PlayerList list;
    std::string empty;
};

// The game: answers the game server's interface, keeps connections by id and records what
// the events ask of it.
class FakeGameServer : public test::NullGameServer {
public:
    int getSimulationRate() override { return 100; }
    IClientConnection* getConnection(int id) override {
        auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second;
    }
    void challengeResponse(int connection, GameEvent* event) override;
    void setConnectionType(int connection, ConnectionType type) override {
        typesSet.push_back({connection, type});
        if (auto* c = dynamic_cast<ClientConnection*>(getConnection(connection))) c->setConnectionType(type);
    }
    void chokeBandwidth() override { ++chokes; }
    void onContentCheckEvent(int connection, const unsigned char* misc, const unsigned char* archive,
                             const unsigned char* level) override {
        contentChecks.push_back({connection, std::string(reinterpret_cast<const char*>(misc), 16) +
                                                 std::string(reinterpret_cast<const char*>(archive), 16) +
                                                 std::string(reinterpret_cast<const char*>(level), 16)});
    }

    // What the game events ask of the game: recorded, and the sent events kept with the
    // audience they were sent to (a connection id, or AllConnected / AllPlaying).
    static constexpr int AllConnected = -1, AllPlaying = -2, All = -3;
    struct Sent {
        int to;
        SmartPtr<GameEvent> event;
    };
    ISquadManager* getSquadManager() override { return squads; }
    bool changePlayerName(int id, const std::string& name) override {
        renames.push_back({id, name});
        return true;
    }
    void toggleFreeCamera(world::IPlayer* p) override { freeCameraToggles.push_back(p); }
    bool getConnectionStatus(int id, io::ConnectionStatus& status) override {
        auto it = statuses.find(id);
        if (it == statuses.end()) return false;
        status = it->second;
        return true;
    }
    std::map<int, io::ConnectionStatus> statuses;
    void updatePlayersVoipStatusOnAllClients(int id, bool on) override { voipUpdates.push_back({id, on}); }
    void enqueueRadioMessage(EventNode* node) override;
    void sendGameEventToAllPlaying(GameEvent* e) override { sent.push_back({AllPlaying, SmartPtr<GameEvent>::adopt(e)}); }
    void sendGameEventToAll(GameEvent* e) override { sent.push_back({All, SmartPtr<GameEvent>::adopt(e)}); }
    void sendGameEventToAllConnected(GameEvent* e) override {
        sent.push_back({AllConnected, SmartPtr<GameEvent>::adopt(e)});
    }
    void sendGameEvent(unsigned int id, GameEvent* e) override {
        sent.push_back({static_cast<int>(id), SmartPtr<GameEvent>::adopt(e)});
    }
    void sendGameEventIfConnected(unsigned int id, GameEvent* e) override { sendGameEvent(id, e); }
    void sendGameEventIfPlaying(unsigned int id, GameEvent* e) override { sendGameEvent(id, e); }

    ISquadManager* squads = nullptr;
    std::vector<std::pair<int, std::string>> renames;
    std::vector<world::IPlayer*> freeCameraToggles;
    std::vector<std::pair<int, bool>> voipUpdates;
    // Radio messages as "source message player team flags channel type".
    std::vector<std::string> radio;
    std::vector<Sent> sent;

    std::map<int, IClientConnection*> connections;
    std::vector<std::pair<int, std::uint32_t>> challengeVersions;
    std::vector<std::pair<int, ConnectionType>> typesSet;
    int chokes = 0;
    std::vector<std::pair<int, std::string>> contentChecks;
};

// A connection of the server: received events run with executeServer.
class TestServerConnection : public ClientConnection {
public:
    explicit TestServerConnection(ConnectionDemoMode mode = CDMLive) : ClientConnection(mode) { m_serverSide = true; }
};

// Installs a bus, the fake game and the fake player manager for a test.
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    EventManager* bus = nullptr;
    BusRecorder recorder;
    FakeGameServer server;
    FakePlayerManager players;
};

// Bits of a stream as a string of '0'/'1', stream order.
std::string bitString(io::BitStream& s, unsigned int from, unsigned int count);

// The bits an event writes after its 6-bit type id, or -1 when it fails to write.
inline int eventBitsAfterId(GameEvent& e, io::BitStream& s) {
    s.clear();
    if (!e.serialize(&s)) return -1;
    return static_cast<int>(s.getBitSize()) - 6;
}

// Serializes the event and reads it back through the registry, as a receiver does.
template <class T = GameEvent>
SmartPtr<T> eventRoundTrip(GameEvent& e) {
    io::BitStream s(512);
    EXPECT_TRUE(e.serialize(&s));
    s.startReading();
    GameEventManager m;
    SmartPtr<GameEvent> back = m.readGameEvent(&s);
    return SmartPtr<T>(static_cast<T*>(back.get()));
}

} // namespace streamstest
