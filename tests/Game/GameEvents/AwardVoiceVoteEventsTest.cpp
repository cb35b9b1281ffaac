// Medals, ranks, unlocks, voice and votes: wire images, the ranges that fail a write, and
// the server's checks that a voice request acts for its sender.
#include <cstring>
#include <limits>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "Game/GameLogic/IVoteManager.h"

using namespace streamstest;
using kzrtest::FakePlayer;

namespace {

struct VoteSink : IVoteManager {
    void receiveVote(int sender, const VoteEvent& v) override { votes.push_back({sender, v.m_item}); }
    std::vector<std::pair<int, int>> votes;
};

class AwardVoiceVoteTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        for (int id : {3, 7}) {
            ps[id] = std::make_unique<FakePlayer>(id);
            players.addPlayer(ps[id].get());
        }
        serverVoteManager = &votes;
    }
    void TearDown() override {
        serverVoteManager = nullptr;
        StreamsTest::TearDown();
    }
    std::map<int, std::unique_ptr<FakePlayer>> ps;
    VoteSink votes;
    io::BitStream s{512};
};

} // namespace

TEST_F(AwardVoiceVoteTest, MedalsRanksAndUnlocksKeepToTheirFields) {
    MedalEvent medal(12, 3, 17);
    EXPECT_EQ(eventBitsAfterId(medal, s), 44);
    EXPECT_EQ(eventRoundTrip<MedalEvent>(medal)->m_value, 1) << "17 keeps its low four bits";

    struct {
        int rank;
        int wire;
    } ranks[] = {{-1, 0}, {0, 1}, {30, 31}};
    for (const auto& r : ranks) {
        RankEvent e(RankEvent::RETRankChanged, r.rank, 5, 3);
        EXPECT_EQ(eventBitsAfterId(e, s), 48);
        std::uint32_t field = 0;
        s.startReading();
        s.skipBits(8);
        s.readUInt(field, 6);
        EXPECT_EQ(field, static_cast<std::uint32_t>(r.wire));
        EXPECT_EQ(eventRoundTrip<RankEvent>(e)->m_rank, r.rank);
    }
    LogCapture log;
    RankEvent tooHigh(RankEvent::RETRankChanged, 31, 0, 3);
    EXPECT_EQ(eventBitsAfterId(tooHigh, s), -1) << "rank 31 fails to write and is not sent";
    EXPECT_TRUE(log.contains("Value out of bounds val: 32"));
    RankEvent fromClient(RankEvent::RETRankChanged, 2, 0, 3);
    EXPECT_TRUE(eventRoundTrip<RankEvent>(fromClient)->executeServer(3));
    EXPECT_TRUE(log.contains("Server shouldnt get rankevents from outside."));

    std::map<int, int> levels[2];
    for (int i : {0, 1, 2, 3, 5, 6}) levels[0][i] = i;
    levels[1][0] = 99;
    UnlockEvent unlock(UnlockEvent::UETSet, 3, levels);
    EXPECT_EQ(levels[0].count(4), 1u) << "the missing index is added with 0";
    EXPECT_EQ(levels[0][4], 0);
    EXPECT_EQ(eventBitsAfterId(unlock, s), 66);
    auto back = eventRoundTrip<UnlockEvent>(unlock);
    EXPECT_EQ(back->m_levels[0][6], 6);
    EXPECT_EQ(back->m_levels[1][0], 3) << "99 travels as its low four bits";
    EXPECT_EQ(back->m_player, 3);
}

TEST_F(AwardVoiceVoteTest, VoteCarriesItsItemTwiceIn104Bits) {
    VoteEvent v;
    v.setVoteItem(-1);
    v.setVoteCaster(7);
    v.m_option = 1;
    v.m_yesVotes = 4;
    v.m_status = VoteEvent::VSCast;
    v.m_voteType = VoteEvent::VTKick;
    v.m_time = 12.5f;
    EXPECT_EQ(v.m_item, 255);
    EXPECT_EQ(eventBitsAfterId(v, s), 104);
    EXPECT_EQ(bitString(s, 6, 8), bitString(s, 6 + 24, 8)) << "the item, twice";
    auto back = eventRoundTrip<VoteEvent>(v);
    EXPECT_EQ(back->m_item, 255);
    EXPECT_EQ(back->m_time, 12.5f);
    back->executeServer(7);
    EXPECT_EQ(votes.votes, (std::vector<std::pair<int, int>>{{7, 255}}));

    LogCapture log;
    v.m_time = std::numeric_limits<float>::quiet_NaN();
    eventRoundTrip<VoteEvent>(v)->executeServer(7);
    EXPECT_EQ(votes.votes.size(), 1u) << "a time that is not a number is refused";
}

TEST_F(AwardVoiceVoteTest, VoiceRequestsActOnlyForTheirSender) {
    LogCapture log;
    // Mute: forwarded to the recipient as itself and as the interface's remote event.
    VoipPlayerMuteEvent mute(true, 4, 7);
    EXPECT_EQ(eventBitsAfterId(mute, s), 17);
    eventRoundTrip<VoipPlayerMuteEvent>(mute)->executeServer(3);
    EXPECT_TRUE(server.sent.empty()) << "connection 3 is not the recipient";
    eventRoundTrip<VoipPlayerMuteEvent>(mute)->executeServer(7);
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[0].to, 7);
    EXPECT_EQ(server.sent[0].event->getType(), GEVoipPlayerMuteEvent);
    auto* remote = static_cast<PostRemoteEvent*>(server.sent[1].event.get());
    EXPECT_EQ(remote->m_eventId, 59u);
    const unsigned char record[8] = {1, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(remote->m_length, 8);
    EXPECT_EQ(std::memcmp(remote->m_data, record, 8), 0);

    // On/off: only about the sender's own player.
    VoipOnOffEvent on(7, true);
    EXPECT_EQ(eventBitsAfterId(on, s), 9);
    eventRoundTrip<VoipOnOffEvent>(on)->executeServer(3);
    eventRoundTrip<VoipOnOffEvent>(on)->executeServer(7);
    EXPECT_EQ(server.voipUpdates, (std::vector<std::pair<int, bool>>{{7, true}}));
    EXPECT_TRUE(log.contains("VoipOnOffEvent from 3 for player 7 dropped"));

    // Session: the whole 16 bits; a client may only repeat the id it was given.
    VoipSessionEvent session(65535);
    EXPECT_EQ(eventBitsAfterId(session, s), 16);
    EXPECT_EQ(eventRoundTrip<VoipSessionEvent>(session)->m_sessionId, 65535);
    ps[7]->voipSessionId = 12;
    eventRoundTrip<VoipSessionEvent>(session)->executeServer(7);
    EXPECT_EQ(ps[7]->voipSessionId, 12);
    EXPECT_TRUE(log.contains("VoipSessionEvent from 7 with session 65535 dropped"));
    VoipSessionEvent assigned(12);
    EXPECT_TRUE(assigned.executeServer(7));
    EXPECT_FALSE(assigned.executeServer(9)) << "no player";
}
