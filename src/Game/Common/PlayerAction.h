#pragma once
// One numbered input sample of a player as it travels from a client: six analogue axes in
// hundredths and the pressed state of the button inputs; and the per-player buffer from
// which the server takes one action per simulation tick.
//
// One action on the wire (138 bits, least significant bit first):
//   6 x (sign 1, magnitude 15)  PIYaw, PIPitch, PIRoll, PIThrottle, PIMouseLookX, PIMouseLookY
//   low buttons 32              bit b: the input b + 8
//   high buttons 9              bit b: the input b + 40 (so PICommunication, 62, never travels)
//   flag 1                      the input record's extra flag
#include <cstdint>
#include <deque>

namespace kelo::ruv {

namespace io {
class BitStream;
class PlayerInput;
} // namespace io

// value x 100 limited to +-32767, cut to an integer, back in units.
float convertAxisToInternalResolution(float value);

// The button inputs that an action carries, ended by 64 (PINone).
extern const int playerInputIsMappedArray[];

class PlayerAction {
public:
    static constexpr unsigned int WireBits = 138;
    static constexpr int NumAxes = 6;

    PlayerAction() = default;
    PlayerAction(const PlayerAction&) = default;
    PlayerAction& operator=(const PlayerAction&) = default;

    void setAxis(const io::PlayerInput& input, int id);
    // Fills the axes, buttons and flag from an input record; the index stays.
    void set(const io::PlayerInput& input);
    void getAxis(io::PlayerInput& input, int id) const;
    // Expands the action into an input record (every carried input marked mapped).
    bool get(io::PlayerInput& input) const;
    bool writeToStream(io::BitStream* stream) const;
    bool readFromStream(io::BitStream* stream);
    void print() const {}

    bool operator==(const PlayerAction& o) const;

    std::int32_t index = 0;
    std::int16_t axes[NumAxes] = {};
    std::uint32_t lowButtons = 0;
    std::uint32_t highButtons = 0;
    bool flag = false;
};

// The neutral action: no axis, no button, flag false, with the given index.
PlayerAction neutralPlayerAction(std::int32_t index);

class ActionBuffer {
public:
    ActionBuffer();
    // Appends a copy numbered with the next index; returns the stored action.
    PlayerAction& add(const PlayerAction& action);
    // Appends a copy with its own index, which becomes the next index.
    bool pushBack(const PlayerAction& action);
    // Removes actions from the front until the front has that index (it stays); nothing
    // when the index lies below the oldest action.
    void removeOlderThanIndex(int index);
    void clear(int value);
    int size() const { return static_cast<int>(m_actions.size()); }

    std::deque<PlayerAction> m_actions;
    std::int32_t m_nextIndex = 0;
    std::int32_t m_lastConsumedIndex = -1;
    PlayerAction m_lastConsumedAction;
    std::int32_t m_idleCount = 0;
};

} // namespace kelo::ruv
