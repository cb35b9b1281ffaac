#pragma once
// The statistics-snapshot reporter: opens one game at a time with the statistics service,
// sends the snapshot texts the game-mode scripts build and keeps its connection serviced.
// Registered as "kelo.ruv.StatsManager"; the game server creates it by that name.
//
// No statistics client is linked into this server yet: every connection attempt fails, so
// the manager stays not connected, opens no game and sends nothing.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv {

namespace world {
class IPlayer;
}

constexpr unsigned int IID_IStatsManager = 121018;
constexpr unsigned int CID_StatsManager = 121019;

class IStatsManager : public IBase {
public:
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool newGame() = 0;
    virtual bool endGame() = 0;
    virtual bool isConnected() = 0;
    virtual const std::string& getChallenge() = 0;
    virtual void* getGame() = 0;
    virtual bool think() = 0;
    virtual bool sendSnapshot(const std::string& text) = 0;
    virtual bool sendFinal(const std::string& text) = 0;
    virtual bool authenticatePlayer(world::IPlayer* player) = 0;
};

class StatsManager final : public IStatsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);

    StatsManager() = default;
    ~StatsManager() override { disconnect(); }

    IBase* queryInterface(unsigned int iid) override;
    bool connect() override;
    void disconnect() override;
    bool newGame() override;
    bool endGame() override;
    bool isConnected() override { return false; }
    const std::string& getChallenge() override { return m_challenge; }
    void* getGame() override { return m_game; }
    bool think() override { return isConnected(); }
    bool sendSnapshot(const std::string& text) override { return send(text, false); }
    bool sendFinal(const std::string& text) override { return send(text, true); }
    bool authenticatePlayer(world::IPlayer*) override { return isConnected(); }

    // The text of a connection result code of the statistics client.
    std::string getErrorString(int code) const;

private:
    bool send(const std::string& text, bool final);

    void* m_game = nullptr;
    std::string m_challenge;
};

} // namespace kelo::ruv
