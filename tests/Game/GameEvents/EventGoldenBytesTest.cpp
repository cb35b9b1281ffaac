// Golden bytes: one event of each family, as it lies on the wire (type id first, least
// significant bit first, zero-padded to whole bytes). A change here changes the protocol.
#include <cstdio>
#include <functional>
#include <memory>

#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameEvents/SquadEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"

using namespace streamstest;

namespace {

std::string goldenHex(GameEvent& e) {
    io::BitStream s(512);
    if (!e.serialize(&s)) return "unwritable";
    std::string out;
    char b[3];
    for (unsigned int i = 0; i < s.getByteSize(); ++i) {
        std::snprintf(b, sizeof b, "%02x", s.getBuffer()[i]);
        out += b;
    }
    return out;
}

class EventGoldenBytesTest : public StreamsTest {};

} // namespace

TEST_F(EventGoldenBytesTest, OneEventOfEachFamily) {
    kzrtest::FakePlayer p(7, "Ann");
    p.team = 2;
    p.spawnGroup = 3;
    struct Case {
        const char* family;
        std::function<GameEvent*()> make;
        const char* hex;
    };
    const Case cases[] = {
        {"destroy player", [] { return new DestroyPlayerEvent(5); }, "4801"},
        {"create player", [&] { return new CreatePlayerEvent(&p, true); }, "c50300000d00802037370000000000000000000000000000000000000000000000000000000000"},
        {"medal", [] { return new MedalEvent(12, 3, 17); }, "29030000c04000"},
        {"voice on/off", [] { return new VoipOnOffEvent(4, true); }, "2341"},
        {"join squad", [] { return new JoinSquadEvent(1, 4, 2); }, "50008100"},
        {"commander", [] { return new CommanderEvent(CommanderEvent::CESetCommander, 1, -1); }, "d3040c0000"},
        {"destroy object", [] { return new DestroyObjectEvent(700); }, "07af00"},
        {"missile init", [] { return new MissileInitEvent(700, 3, 9, true); }, "2bafc04006"},
        {"remove spawn group", [] { return new RemoveSpawnGroupEvent(200, 514); }, "3ab28000"},
    };
    for (const Case& c : cases) {
        SmartPtr<GameEvent> e = SmartPtr<GameEvent>::adopt(c.make());
        EXPECT_EQ(goldenHex(*e), c.hex) << c.family;
    }
}
