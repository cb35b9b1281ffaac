#include "StreamsTestSupport.h"

#include "Game/Common/DataBlockManager.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/ConnectionEvents.h"

namespace streamstest {

void BusRecorder::handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) {
    if (onEvent) onEvent(category, id);
    Posted p;
    p.category = category;
    p.id = id;
    if (node && node->getType() == -1) {
        if (auto* r = dynamic_cast<RemoteEvent*>(node)) {
            p.source = r->getSource();
            const auto* d = static_cast<const unsigned char*>(data);
            if (d) p.data.assign(d, d + MaxRemoteEventData);
        }
    } else if (auto* b = dynamic_cast<DataBlockReadyEvent*>(node)) {
        p.node = true;
        p.connection = b->connectionId;
        p.blockType = b->blockType;
        p.blockSize = b->blockSize;
        p.data.assign(b->buffer, b->buffer + b->blockSize);
    } else if (auto* s = dynamic_cast<StringReceivedEvent*>(node)) {
        p.node = true;
        p.sender = s->sender;
        p.text.assign(s->text, s->textLength);
        p.channel = s->channel;
        p.first = s->first;
        p.second = s->second;
    }
    posted.push_back(std::move(p));
}

void FakeGameServer::challengeResponse(int connection, GameEvent* event) {
    challengeVersions.push_back({connection, static_cast<ChallengeResponseEvent*>(event)->m_networkVersion});
}

void FakeGameServer::enqueueRadioMessage(EventNode* node) {
    if (auto* r = dynamic_cast<RadioMessageReceivedEvent*>(node)) {
        radio.push_back(std::to_string(r->source) + " " + std::to_string(r->messageId) + " " +
                        std::to_string(r->player) + " " + std::to_string(r->team) + " " + std::to_string(r->flags) +
                        " " + std::to_string(int(r->channel)) + " " + std::to_string(r->messageType));
    }
    if (node) node->release();
}

void StreamsTest::SetUp() {
    registerTestEvents();
    bus = new EventManager();
    eventManager = bus;
    bus->registerEventHandler(EC_Network, &recorder, 0);
    bus->registerEventHandler(EC_Engine, &recorder, 0);
    game = &server;
    playerManager = &players;
    BlobEvent::confirmed().clear();
    BlobEvent::executed().clear();
}

void StreamsTest::TearDown() {
    bus->unregisterAllHandlers();
    bus->removePendingEvents();
    eventManager = nullptr;
    bus->release();
    game = nullptr;
    playerManager = nullptr;
}

std::string bitString(io::BitStream& s, unsigned int from, unsigned int count) {
    std::string out;
    const unsigned char* b = s.getBuffer();
    for (unsigned int i = from; i < from + count; ++i) out += ((b[i / 8] >> (i % 8)) & 1) ? '1' : '0';
    return out;
}

} // namespace streamstest
