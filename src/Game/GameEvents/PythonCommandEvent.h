#pragma once
// A numbered script command with up to four integers, in both directions.
//   command 32, player 8, count 4 (0 to 4), count x argument 32
// Trailing zero arguments do not travel. On the server a client's command raises the
// script event ClientCommand only for the sender's own player.
#include <cstdint>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

class PythonCommandEvent : public GameEvent {
public:
    static constexpr unsigned int MaxArguments = 4;
    PythonCommandEvent() = default;
    PythonCommandEvent(int command, int player, bool runLocally, bool asClient, int a0, int a1, int a2, int a3);

    unsigned int getType() const override { return GEPythonCommand; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_player = 0;
    std::int32_t m_command = 0;
    std::int32_t m_arguments[MaxArguments] = {};
    std::uint32_t m_count = 0;
};

} // namespace kelo::ruv
