#pragma once
// The test client's own writer and reader of the game payload's sections, written from the
// layouts (independent of the server's bit stream and managers), so that the wire is
// checked apart from the code that produces it.
//
// A payload: player action section, event section, ghost section, each starting with a
// present bit, least significant bit first.
#include <cstdint>
#include <string>
#include <vector>

#include "support/NetTestClient.h"

namespace kzrtest {

constexpr unsigned int kEventTypeIdBits = 6;

// One event as the client writes it: its type id and the bits of its fields.
struct WireEvent {
    unsigned int type = 0;
    Bits fields;
};

WireEvent challengeResponseEvent(std::uint32_t networkVersion);
WireEvent connectionTypeEvent(unsigned int type); // 3 bits
WireEvent dataBlockHeader(std::uint32_t size, std::uint32_t type);
WireEvent dataBlockChunk(const std::vector<std::uint8_t>& bytes, int lengthField = -1);
WireEvent stringBlockHeader(unsigned int size);
WireEvent stringBlockChunk(const std::vector<std::uint8_t>& bytes);
WireEvent postRemoteEvent(unsigned int category, std::uint32_t id, float delay, const std::vector<std::uint8_t>& data);
WireEvent kickBanEvent(unsigned int player, bool banned, unsigned int reason);
// A string block: text, channel, message type, sender byte, two extra values, reserved 0.
std::vector<std::uint8_t> stringBlock(const std::string& text, std::uint32_t channel, std::uint32_t type,
                                      std::uint8_t sender, std::uint8_t first, std::uint8_t second);

// A player action as the client sends it.
struct WireAction {
    std::int16_t axes[6] = {};
    std::uint32_t lowButtons = 0;
    std::uint32_t highButtons = 0; // 9 bits travel
    bool flag = false;
};

struct ClientPayload {
    std::vector<WireAction> actions; // none: the action section is the single bit 0
    std::int32_t firstIndex = 0;
    unsigned int interpolation = 0;
    bool hasBlock = false;
    unsigned int blockIndex = 0;
    bool resend = false;
    std::vector<WireEvent> events;
    unsigned int ghostPresent = 0;
    bool withGhostSection = true;
    std::vector<std::uint8_t> build() const;
};

// An event of the server as the client reads it.
struct ServerEvent {
    unsigned int type = 0;
    // ChallengeEvent (1)
    std::string challenge; // 10 bytes
    std::string modName;
    // DataBlockEvent (4), StringBlockEvent (15)
    bool header = false;
    std::uint32_t size = 0, blockType = 0;
    std::vector<std::uint8_t> bytes;
    // Player events (5 create: header = remote; 8 destroy; 12 rename; 35 voice; 42 unlocks)
    unsigned int player = 0;
    std::string name;
    // PostRemoteEvent (11)
    unsigned int category = 0;
    std::uint32_t id = 0;
    float delay = 0.0f;
};

struct ServerPayload {
    bool actionsPresent = false;
    bool hasBlock = false;
    unsigned int count = 0, blockIndex = 0, resend = 0;
    std::vector<ServerEvent> events;
    bool ghostPresent = false;
    std::size_t bits = 0; // bits read, up to the ghost section's present bit
};

// False when the payload does not read as the three sections (or holds an event type
// the reader does not know). Ghost data, when present, is left unread.
bool parseServerPayload(const std::vector<std::uint8_t>& payload, ServerPayload& out);

// One entry of a ghost section: action (1 update, 3 removal), net id, and for an update the
// length of its state and the payload bit where the state starts.
struct GhostEntry {
    unsigned int action = 0;
    unsigned int netId = 0;
    unsigned int length = 0;
    std::size_t stateBit = 0;
};
struct GhostSection {
    std::uint32_t tick = 0;
    bool control = false; // the control-object block is skipped by its size
    std::vector<GhostEntry> entries;
};
// n bits (at most 64) of a payload from bit `bit`; 0 past its end.
std::uint64_t payloadBits(const std::vector<std::uint8_t>& payload, std::size_t bit, unsigned int n);
// Reads a present ghost section whose fields start at `bit` (ServerPayload::bits).
bool parseGhostSection(const std::vector<std::uint8_t>& payload, std::size_t bit, GhostSection& out);

// A player's ghost update, read from the layout (docs/rule-network-state.md) at ghost
// precision; fields of groups the mask leaves out keep their defaults.
struct PlayerGhost {
    std::uint32_t mask = 0;
    bool alive = false, connected = false;
    int spawnGroup = -1, score = 0, deaths = 0, kills = 0, ping = -1, team = -2, kitByte = -1;
};
// False unless the state reads whole, to exactly its length.
bool parsePlayerGhost(const std::vector<std::uint8_t>& payload, const GhostEntry& e, PlayerGhost& out);

} // namespace kzrtest

