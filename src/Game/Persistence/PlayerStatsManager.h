#pragma once
// The table of the player statistics the game knows, each with its short key (the name the
// back-end data uses) and a long readable name, and the spreading of one downloaded line of
// comma-separated values over the table in table order. Registered as
// "kelo.ruv.PlayerStatsManager"; the server itself makes no instance.
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Game/Persistence/HTTPRequest.h"

namespace kelo::ruv {

constexpr unsigned int IID_IPlayerStatsManager = 121030;
constexpr unsigned int CID_PlayerStatsManager = 121031;

struct PlayerStatKey {
    int type = 0; // 0 an integer statistic, 1 a text statistic
    std::string key;
    std::string name;
    std::string textValue;
    int intValue = 0;

    // An integer statistic reads the text as a signed decimal number (leading blanks and a
    // sign allowed, reading stops at the first non-digit, no digits give 0, out of range
    // clamps to the 32-bit limits); a text statistic takes the text.
    void set(const std::string& value);
};

class IPlayerStatsManager : public IBase {
public:
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual bool isUpdating() = 0;
    virtual bool update() = 0;
    virtual void downloadCallback(const std::string& reply) = 0;
    virtual void downloadFailed() = 0;
    virtual PlayerStatKey* findKey(const std::string& key) = 0;
    virtual std::vector<PlayerStatKey>& getKeys() = 0;
};

class PlayerStatsManager final : public IPlayerStatsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);
    static constexpr std::size_t KeyCount = 156;

    PlayerStatsManager();
    ~PlayerStatsManager() override { disconnect(); }

    IBase* queryInterface(unsigned int iid) override;
    bool connect() override;
    void disconnect() override;
    bool isConnected() override { return m_connected; }
    bool isUpdating() override { return m_updating; }
    // Starts a download of the player's line (non-blocking, through the HTTP client); false
    // when disconnected, while one runs, or when the client refuses it.
    bool update() override;
    void downloadCallback(const std::string& reply) override;
    void downloadFailed() override { m_updating = false; }
    // The first entry whose key equals the text, letter case ignored; null when none.
    PlayerStatKey* findKey(const std::string& key) override;
    std::vector<PlayerStatKey>& getKeys() override { return m_keys; }

    // The address of the player's line: the staging host's getplayerinfo page.
    std::string getFetchAddress() const;
    // The staging host of the statistics download (a value of the deployment).
    static void setFetchHost(const std::string& host);

private:
    // The download's request: its outcome reaches the manager; it is cancelled when the
    // manager disconnects or goes, so a late completion never reaches a freed manager.
    class Download : public HTTPRequest {
    public:
        explicit Download(PlayerStatsManager& owner) : m_owner(owner) {}
        void onGetComplete(const std::string& reply) override {
            HTTPRequest::onGetComplete(reply);
            m_owner.downloadCallback(reply);
        }
        void onGetFailure(const std::string& error) override {
            HTTPRequest::onGetFailure(error);
            m_owner.downloadFailed();
        }

    private:
        PlayerStatsManager& m_owner;
    };

    Download m_download{*this};
    bool m_connected = false;
    bool m_updating = false;
    std::vector<PlayerStatKey> m_keys;
};

} // namespace kelo::ruv
