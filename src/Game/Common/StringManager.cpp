#include "Game/Common/StringManager.h"

#include <algorithm>
#include <cstring>

#include "Core/Debug.h"
#include "Game/Common/GameEventManager.h"
#include "Game/GameEvents/StringBlockEvent.h"

namespace kelo::ruv {

namespace {
void putLE32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
std::uint32_t getLE32(const unsigned char* p) {
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

StringDataBlock::StringDataBlock(std::uint8_t s) : size(s), buffer(new unsigned char[s ? s : 1]()) {
    trailer = s >= StringTrailerSize ? buffer + s - StringTrailerSize : buffer;
}

StringDataBlock::~StringDataBlock() { delete[] buffer; }

StringManager::StringManager(GameEventManager* manager) : m_eventManager(manager) {}

StringManager::~StringManager() {
    for (StringDataBlock* b : m_sendQueue) delete b;
    delete m_current;
    delete m_incoming;
}

bool StringManager::enqueueString(TargetChannel channel, ChannelMessageType type, int sender,
                                  const std::string& text, int first, int second) {
    if (text.empty()) return false;
    std::size_t n = text.size();
    if (n > MaxStringTextLength) {
        // The one-byte size cannot say more: the line is cut rather than sent with a
        // wrapped size.
        KZR_LOG << "String of " << n << " bytes cut to " << MaxStringTextLength;
        n = MaxStringTextLength;
    }
    auto* b = new StringDataBlock(static_cast<std::uint8_t>(n + StringTrailerSize));
    std::memcpy(b->buffer, text.data(), n);
    unsigned char* t = b->trailer;
    putLE32(t, static_cast<std::uint32_t>(channel));
    putLE32(t + 4, static_cast<std::uint32_t>(type));
    t[8] = static_cast<unsigned char>(sender == -1 ? 0 : sender);
    t[9] = static_cast<unsigned char>(first);
    t[10] = static_cast<unsigned char>(second);
    t[11] = 0;
    m_sendQueue.push_back(b);
    return true;
}

void StringManager::update() {
    if (!m_current) {
        if (m_sendQueue.empty()) return;
        m_current = m_sendQueue.front();
        m_sendQueue.pop_front();
    }
    StringDataBlock* b = m_current;
    if (b->done == 0) m_eventManager->addEvent(new StringBlockEvent(b->size));
    unsigned int sent = 0;
    while (b->done < b->size) {
        if (sent == 3) return;
        const unsigned int n = std::min<unsigned int>(b->size - b->done, 63);
        m_eventManager->addEvent(new StringBlockEvent(b->buffer + b->done, static_cast<unsigned char>(n)));
        b->done = static_cast<std::uint8_t>(b->done + n);
        ++sent;
    }
    delete b;
    m_current = nullptr;
}

bool StringManager::newStringDataBlock(unsigned int size) {
    if (m_incoming || size < StringTrailerSize || size > 255) return false;
    m_incoming = new StringDataBlock(static_cast<std::uint8_t>(size));
    return true;
}

bool StringManager::addStringDataChunk(const void* data, unsigned int length, bool fromServer) {
    if (!m_incoming) return false;
    StringDataBlock* b = m_incoming;
    if (static_cast<unsigned int>(b->done) + length > b->size) return false;
    if (length) std::memcpy(b->buffer + b->done, data, length);
    b->done = static_cast<std::uint8_t>(b->done + length);
    if (b->done < b->size) return true;

    const unsigned char* t = b->trailer;
    auto* node = new StringReceivedEvent();
    // On the server the sender is the connection that sent the line, whatever it claims.
    node->sender = fromServer ? static_cast<std::int32_t>(t[8]) : m_eventManager->getConnectionId();
    node->first = t[9];
    node->second = t[10];
    node->channel = static_cast<TargetChannel>(getLE32(t));
    node->messageType = static_cast<ChannelMessageType>(getLE32(t + 4));
    node->textLength = b->size - StringTrailerSize;
    node->text = new char[node->textLength + 1];
    std::memcpy(node->text, b->buffer, node->textLength);
    node->text[node->textLength] = 0;
    delete b;
    m_incoming = nullptr;
    if (eventManager)
        eventManager->postEvent(EC_Network, node, 0.0f);
    else
        node->release();
    return true;
}

} // namespace kelo::ruv
