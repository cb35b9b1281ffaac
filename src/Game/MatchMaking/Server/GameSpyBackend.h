#pragma once
// The server-browser back end over the reporting kit (qr2.h): registers the server's own
// report keys, answers the kit's callbacks from the query cache and lets the kit do the
// network traffic inside update().
#include <string>

#include "Game/MatchMaking/Server/MMBackend.h"
#include "Game/MatchMaking/Server/qr2.h"

namespace kelo::ruv {

struct MatchMakingServerImpl;

namespace gamespy {
extern const char* g_gameName;
// The service key, built on the first call into a static 7-byte buffer.
const char* getSecretKey();
} // namespace gamespy

class GameSpyBackend : public MMBackend {
public:
    explicit GameSpyBackend(MatchMakingServerImpl* impl);
    ~GameSpyBackend() override;

    bool isInitialized() const override { return m_initialized; }
    const char* getName() const override { return "gs_qr2"; }
    void shutdown() override;
    void update() override;

    qr2_t getRecord() const { return m_record; }
    // Longest wait for the internet service's availability answer, in seconds.
    static constexpr double AvailabilityTimeout = 10.0;

private:
    static void registerKeys();

    bool m_initialized = false;
    MatchMakingServerImpl* m_impl;
    qr2_t m_record = nullptr;
    int m_reportPort = 29900;
    std::string m_interfaceAddress;
    bool m_natNegotiation = false;
};

// The kit's callbacks (the user data is the back end, which they do not use).
void qr2_server_key_callback(int keyid, qr2_buffer_t outbuf, void* userdata);
void qr2_player_team_key_callback(int keyid, int index, qr2_buffer_t outbuf, void* userdata);
void qr2_key_list_callback(qr2_key_type keytype, qr2_keybuffer_t keybuffer, void* userdata);
int qr2_count_callback(qr2_key_type keytype, void* userdata);
void qr2_add_error_callback(qr2_error_t code, char* message, void* userdata);

} // namespace kelo::ruv
