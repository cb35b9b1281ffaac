#pragma once
// String blocks: chat lines and server messages, each a text with a 12-byte trailer (channel,
// message type, sender, two extra values), carried like data blocks but over their own
// event with an 8-bit size. A completed incoming string is posted on the event bus as a
// StringReceivedEvent (network category, id 11).
//
// Block layout: text (n bytes, no zero byte), channel (32-bit little-endian), message type
// (32-bit little-endian), sender (8 bits; -1 stored as 0), first extra, second extra,
// reserved 0. So a text may hold at most 243 bytes.
#include <cstdint>
#include <deque>
#include <string>

#include "Core/IEventManager.h"
#include "Game/TargetChannel.h"

namespace kelo::ruv {

class GameEventManager;

using ChannelMessageType = std::int32_t;

constexpr unsigned int StringTrailerSize = 12;
constexpr unsigned int MaxStringTextLength = 255 - StringTrailerSize;

struct StringDataBlock {
    std::uint8_t size = 0;
    std::uint8_t done = 0;
    unsigned char* buffer = nullptr;
    unsigned char* trailer = nullptr; // buffer + size - 12

    explicit StringDataBlock(std::uint8_t s);
    ~StringDataBlock();
    StringDataBlock(const StringDataBlock&) = delete;
    StringDataBlock& operator=(const StringDataBlock&) = delete;
};

// A received (or locally said) line; owns its text.
class StringReceivedEvent : public EventNode {
public:
    static constexpr int EventId = 11;
    StringReceivedEvent() = default;
    ~StringReceivedEvent() override { delete[] text; }
    int getType() const override { return EventId; }

    std::int32_t sender = -1;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    TargetChannel channel = TCGlobal;
    ChannelMessageType messageType = 0;
    std::uint32_t textLength = 0;
    char* text = nullptr;
};

// A received radio message on its way to the game server (id 13); owns nothing.
class RadioMessageReceivedEvent : public EventNode {
public:
    static constexpr int EventId = 13;
    int getType() const override { return EventId; }

    std::uint8_t source = 255; // the sending connection on the server, 255 on a client
    std::uint8_t messageId = 0;
    std::uint8_t player = 0;
    std::uint8_t team = 0;
    std::uint8_t flags = 0;
    TargetChannel channel = TCGlobal;
    ChannelMessageType messageType = 0;
};

class IStringManager {
public:
    virtual bool enqueueString(TargetChannel channel, ChannelMessageType type, int sender, const std::string& text,
                               int first, int second) = 0;
    virtual void update() = 0;
    virtual bool newStringDataBlock(unsigned int size) = 0;
    virtual bool addStringDataChunk(const void* data, unsigned int length, bool fromServer) = 0;
    virtual ~IStringManager() = default;
};

class StringManager : public IStringManager {
public:
    explicit StringManager(GameEventManager* manager);
    ~StringManager() override;
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    // Queues a line; false for an empty text. A text over 243 bytes is cut (logged).
    bool enqueueString(TargetChannel channel, ChannelMessageType type, int sender, const std::string& text,
                       int first, int second) override;
    // Once per packet turn: a header and at most three chunks of one block.
    void update() override;
    // Opens an incoming string; false while one is open. (Sizes below the trailer are
    // refused by the reader before they reach here.)
    bool newStringDataBlock(unsigned int size) override;
    bool addStringDataChunk(const void* data, unsigned int length, bool fromServer) override;

    std::size_t getQueueSize() const { return m_sendQueue.size() + (m_current ? 1 : 0); }
    // False when update() has nothing to move forward.
    bool hasWork() const { return m_current || !m_sendQueue.empty(); }

private:
    std::deque<StringDataBlock*> m_sendQueue;
    StringDataBlock* m_current = nullptr;
    StringDataBlock* m_incoming = nullptr;
    GameEventManager* m_eventManager;
};

} // namespace kelo::ruv
