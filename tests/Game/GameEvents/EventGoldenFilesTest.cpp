// Golden files of one event of each family, of the data block and string block events and
// of the remote and admission events: each event is written and compared with its hand-made
// file in tests/golden, then the file is read through the event registry, as a receiver
// reads it, and its fields are compared.
#include <cstring>
#include <functional>

#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/DataBlockEvent.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameEvents/SquadEvents.h"
#include "Game/GameEvents/StringBlockEvent.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "support/Golden.h"

using namespace streamstest;

namespace {

class EventGoldenFilesTest : public StreamsTest {};

kzrtest::GoldenBytes writtenEventBytes(GameEvent& e) {
    io::BitStream s(512);
    if (!e.serialize(&s)) return {};
    return kzrtest::GoldenBytes(s.getBuffer(), s.getBuffer() + s.getByteSize());
}

// The golden file read through the registry; null when it does not read.
SmartPtr<GameEvent> readGoldenEvent(const char* file) {
    kzrtest::GoldenBytes b = kzrtest::goldenFile(file);
    io::BitStream s(512);
    if (b.empty() || !s.setData(b.data(), static_cast<unsigned int>(b.size()))) return SmartPtr<GameEvent>();
    s.startReading();
    GameEventManager m;
    return m.readGameEvent(&s);
}

template <class T>
T* as(GameEvent* e) {
    return dynamic_cast<T*>(e);
}

} // namespace

TEST_F(EventGoldenFilesTest, EachEventMatchesItsGoldenFile) {
    static const unsigned char remoteData[3] = {1, 2, 3};
    static const unsigned char chunk[4] = {0x01, 0x00, 0xFF, 0xFF};
    struct Case {
        const char* file;
        std::function<GameEvent*()> make;
        std::function<void(GameEvent*)> check;
    };
    const Case cases[] = {
        {"event-destroy-player.bin", [] { return new DestroyPlayerEvent(5); },
         [](GameEvent* e) { EXPECT_EQ(as<DestroyPlayerEvent>(e)->m_playerId, 5); }},
        {"event-medal.bin", [] { return new MedalEvent(12, 3, 17); },
         [](GameEvent* e) {
             auto* m = as<MedalEvent>(e);
             EXPECT_EQ(m->m_medal, 12);
             EXPECT_EQ(m->m_player, 3);
             EXPECT_EQ(m->m_value, 1); // its low four bits
         }},
        {"event-voice-on-off.bin", [] { return new VoipOnOffEvent(4, true); },
         [](GameEvent* e) {
             EXPECT_EQ(as<VoipOnOffEvent>(e)->m_player, 4);
             EXPECT_TRUE(as<VoipOnOffEvent>(e)->m_enabled);
         }},
        {"event-join-squad.bin", [] { return new JoinSquadEvent(1, 4, 2); },
         [](GameEvent* e) {
             auto* j = as<JoinSquadEvent>(e);
             EXPECT_EQ(j->m_team, 1);
             EXPECT_EQ(j->m_player, 4);
             EXPECT_EQ(j->m_squad, 2);
         }},
        {"event-commander.bin", [] { return new CommanderEvent(CommanderEvent::CESetCommander, 1, -1); },
         [](GameEvent* e) {
             auto* c = as<CommanderEvent>(e);
             EXPECT_EQ(c->m_kind, CommanderEvent::CESetCommander);
             EXPECT_EQ(c->m_team, 1);
             EXPECT_EQ(c->m_player, -1);
         }},
        {"event-destroy-object.bin", [] { return new DestroyObjectEvent(700); },
         [](GameEvent* e) { EXPECT_EQ(as<DestroyObjectEvent>(e)->m_networkId, 700); }},
        {"event-missile-init.bin", [] { return new MissileInitEvent(700, 3, 9, true); },
         [](GameEvent* e) {
             auto* m = as<MissileInitEvent>(e);
             EXPECT_EQ(m->m_projectile, 700);
             EXPECT_EQ(m->m_player, 3);
             EXPECT_EQ(m->m_itemIndex, 9);
             EXPECT_TRUE(m->m_fromSoldier);
         }},
        {"event-remove-spawn-group.bin", [] { return new RemoveSpawnGroupEvent(200, 514); },
         [](GameEvent* e) {
             EXPECT_EQ(as<RemoveSpawnGroupEvent>(e)->m_groupId, 200);
             EXPECT_EQ(as<RemoveSpawnGroupEvent>(e)->m_networkId, 514);
         }},
        {"event-challenge.bin", [] { return new ChallengeEvent("0123456789", "kzr"); },
         [](GameEvent* e) {
             auto* c = as<ChallengeEvent>(e);
             EXPECT_EQ(std::string(c->m_challenge, 10), "0123456789");
             EXPECT_EQ(c->m_modNameLength, 3);
             EXPECT_STREQ(c->m_modName, "kzr");
         }},
        {"event-remote.bin", [] { return new PostRemoteEvent(EC_Network, 2, false, remoteData, 3, 0.5f); },
         [](GameEvent* e) {
             auto* r = as<PostRemoteEvent>(e);
             EXPECT_EQ(r->m_category, EC_Network);
             EXPECT_EQ(r->m_eventId, 2u);
             EXPECT_EQ(r->m_delay, 0.5f);
             ASSERT_EQ(r->m_length, 3);
             EXPECT_EQ(std::memcmp(r->m_data, remoteData, 3), 0);
         }},
        {"event-script-command.bin", [] { return new PythonCommandEvent(77, 4, false, false, 10, -2, 0, 0); },
         [](GameEvent* e) {
             auto* p = as<PythonCommandEvent>(e);
             EXPECT_EQ(p->m_command, 77);
             EXPECT_EQ(p->m_player, 4);
             EXPECT_EQ(p->m_count, 2u);
             EXPECT_EQ(p->m_arguments[0], 10);
             EXPECT_EQ(p->m_arguments[1], -2);
         }},
        {"event-kick-ban.bin", [] { return new KickBanEvent(6, true, 3); },
         [](GameEvent* e) {
             auto* k = as<KickBanEvent>(e);
             EXPECT_EQ(k->m_player, 6);
             EXPECT_TRUE(k->m_banned);
             EXPECT_EQ(k->m_reason, 3);
         }},
        {"event-data-block-header.bin", [] { return new DataBlockEvent(5, 14); },
         [](GameEvent* e) {
             auto* d = as<DataBlockEvent>(e);
             EXPECT_TRUE(d->m_header);
             EXPECT_EQ(d->m_blockType, 5u);
             EXPECT_EQ(d->m_blockSize, 14u);
         }},
        {"event-data-block-chunk.bin", [] { return new DataBlockEvent(chunk, 4); },
         [](GameEvent* e) {
             auto* d = as<DataBlockEvent>(e);
             EXPECT_FALSE(d->m_header);
             ASSERT_EQ(d->m_length, 4);
             EXPECT_EQ(std::memcmp(d->m_data, chunk, 4), 0);
         }},
        {"event-string-block-header.bin", [] { return new StringBlockEvent(14); },
         [](GameEvent* e) {
             EXPECT_TRUE(as<StringBlockEvent>(e)->m_header);
             EXPECT_EQ(as<StringBlockEvent>(e)->m_blockSize, 14);
         }},
        {"event-string-block-chunk.bin", [] { return new StringBlockEvent("hi", 2); },
         [](GameEvent* e) {
             auto* s = as<StringBlockEvent>(e);
             EXPECT_FALSE(s->m_header);
             ASSERT_EQ(s->m_length, 2);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->m_data), 2), "hi");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SmartPtr<GameEvent> e = SmartPtr<GameEvent>::adopt(c.make());
        EXPECT_TRUE(kzrtest::sameAsGolden(c.file, writtenEventBytes(*e)));
        SmartPtr<GameEvent> back = readGoldenEvent(c.file);
        ASSERT_TRUE(back.get() != nullptr);
        ASSERT_EQ(back->getType(), e->getType());
        c.check(back.get());
    }
}
