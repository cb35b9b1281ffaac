// libFuzzer target: the game payloads a client sends to the server, as the server's side of a
// client connection reads them: the player action section, the event section (every
// registered event type, run on the server as received, with data-block and string-block
// reassembly across payloads) and the ghost section. An input is a series of payloads, each
// framed by a 16-bit little-endian length (FuzzSeeds.h), read by one fresh connection in
// turn until one is refused; a reassembled client information block is then read as the game
// server reads it. Seeds: a client's join and chat as the test client writes them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSeeds.h"
#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/Common/PlayerAction.h"
#include "support/GameSections.h"

using namespace streamstest;

namespace {

constexpr int ConnectionId = 2;

// The bus, the fake game and player manager of the stream tests, installed once.
struct Installed {
    Installed() {
        registerTestEvents();
        bus = new EventManager();
        eventManager = bus;
        bus->registerEventHandler(EC_Network, &recorder, 0);
        bus->registerEventHandler(EC_Engine, &recorder, 0);
        game = &server;
        playerManager = &players;
    }
    EventManager* bus = nullptr;
    BusRecorder recorder;
    FakeGameServer server;
    FakePlayerManager players;
};

Installed& installed() {
    static Installed* i = new Installed(); // lives until the process ends
    return *i;
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    using namespace kzrtest;
    ClientInfo info;
    info.name = "tester";
    info.profileId = 5;
    info.updateNetBuffer();
    const auto* block = static_cast<const std::uint8_t*>(info.getNetBuffer());
    const std::vector<std::uint8_t> infoBytes(block, block + info.getNetBufferSize());

    ClientPayload join;
    join.events = {challengeResponseEvent(269061644), connectionTypeEvent(2)};
    ClientPayload infoBlock;
    infoBlock.events = {dataBlockHeader(static_cast<std::uint32_t>(infoBytes.size()), 1), dataBlockChunk(infoBytes)};
    const auto chat = stringBlock("hello all", 0, 1, 0, 0, 0);
    ClientPayload chatHeader;
    chatHeader.events = {stringBlockHeader(static_cast<unsigned int>(chat.size()))};
    ClientPayload chatText;
    chatText.events = {stringBlockChunk(chat)};
    ClientPayload actions;
    actions.actions.resize(2);
    actions.actions[0].axes[0] = 120;
    actions.actions[1].lowButtons = 5;
    actions.firstIndex = 1;
    actions.interpolation = 100;
    ClientPayload remote;
    const std::string command = "kick alpha";
    remote.events = {postRemoteEvent(6, 18, 0.0f, std::vector<std::uint8_t>(command.begin(), command.end()))};
    ClientPayload ghosts;
    ghosts.ghostPresent = 1;

    kzrfuzz::Bytes session;
    for (const ClientPayload* p : {&join, &infoBlock, &chatHeader, &chatText, &actions, &remote})
        kzrfuzz::appendFrame(session, p->build());
    seeds.add("session", session);
    int n = 0;
    for (const ClientPayload* p : {&join, &infoBlock, &actions, &remote, &ghosts}) {
        kzrfuzz::Bytes one;
        kzrfuzz::appendFrame(one, p->build());
        seeds.add("payload-" + std::to_string(n++), one);
    }
    kzrfuzz::Bytes chatOnly;
    kzrfuzz::appendFrame(chatOnly, chatHeader.build());
    kzrfuzz::appendFrame(chatOnly, chatText.build());
    seeds.add("chat", chatOnly);
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Installed& in = installed();
    kzrtest::FakePlayer player(ConnectionId);
    ActionBuffer buffer;
    player.actionBuffer = &buffer;
    auto c = std::make_unique<TestServerConnection>();
    c->setConnectionId(ConnectionId);
    c->setPlayer(&player);
    in.server.connections[ConnectionId] = c.get();

    kzrfuzz::FrameReader frames(data, size);
    const std::uint8_t* frame = nullptr;
    std::size_t n = 0;
    while (frames.next(frame, n)) {
        io::BitStream s(const_cast<std::uint8_t*>(frame), static_cast<unsigned int>(n));
        s.setBitSize(static_cast<unsigned int>(n * 8));
        s.startReading();
        if (!c->processReceivedPacket(&s)) break;
        c->transmitMsgs();
        in.bus->processEvents(0.0f);
        buffer.m_actions.clear();
    }
    // What the game server does with a reassembled client information block.
    for (const auto& p : in.recorder.posted) {
        if (p.node && p.blockType == 1) {
            ClientInfo info;
            info.setFromDataBlock(p.data.data(), static_cast<unsigned int>(p.data.size()));
        }
    }
    in.recorder.posted.clear();
    in.bus->removePendingEvents();
    in.server.connections.erase(ConnectionId);
    in.server.sent.clear();
    in.server.renames.clear();
    in.server.freeCameraToggles.clear();
    in.server.voipUpdates.clear();
    in.server.radio.clear();
    in.server.challengeVersions.clear();
    in.server.typesSet.clear();
    in.server.contentChecks.clear();
    BlobEvent::executed().clear();
    BlobEvent::confirmed().clear();
    return 0;
}
