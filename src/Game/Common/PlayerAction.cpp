#include "Game/Common/PlayerAction.h"

#include <cmath>

#include "IO/BitStream.h"
#include "IO/Input/Input.h"

namespace kelo::ruv {

const int playerInputIsMappedArray[] = {32, 34, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                        28, 29, 30, 8,  31, 47, 9,  10, 13, 12, 37, 38, 62, 36, 35, 39,
                                        40, 41, 42, 11, 43, 44, 33, 45, 46, 64};

float convertAxisToInternalResolution(float value) {
    float v = value * 100.0f;
    if (!(v <= 32767.0f)) v = v != v ? 0.0f : 32767.0f; // NaN counts as 0
    if (v < -32767.0f) v = -32767.0f;
    return static_cast<float>(static_cast<std::int16_t>(v)) / 100.0f;
}

PlayerAction neutralPlayerAction(std::int32_t index) {
    PlayerAction a;
    a.index = index;
    return a;
}

void PlayerAction::setAxis(const io::PlayerInput& input, int id) {
    float value = 0.0f;
    if (id >= 0 && id <= 63 && input.getInputIsMapped(static_cast<io::PlayerInputMap>(id))) value = input.inputs[id];
    if (id < 0 || id >= NumAxes) return;
    // The product of a value of hundredths and 100 may land just below the integer it
    // stands for (1.23f * 100 = 122.99999): round to the nearest instead of cutting it.
    axes[id] = static_cast<std::int16_t>(std::lround(convertAxisToInternalResolution(value) * 100.0f));
}

void PlayerAction::set(const io::PlayerInput& input) {
    for (int id = 0; id < NumAxes; ++id) setAxis(input, id);
    lowButtons = 0;
    highButtons = 0;
    for (const int* p = playerInputIsMappedArray; *p != io::PINone; ++p) {
        const int id = *p;
        if (id > 63) continue;
        const auto in = static_cast<io::PlayerInputMap>(id);
        if (!input.getInputIsMapped(in) || !(input.inputs[id] > 0.5f)) continue;
        const int b = id - 8;
        if (b < 32)
            lowButtons |= 1u << b;
        else
            highButtons |= 1u << (id - 40);
    }
    flag = input.pitchAndRollAnalogue;
}

void PlayerAction::getAxis(io::PlayerInput& input, int id) const {
    if (id < 0 || id > 63) {
        io::reportSetInputOutOfRange(1, static_cast<io::PlayerInputMap>(id), 64);
        return;
    }
    input.setInputIsMapped(static_cast<io::PlayerInputMap>(id), true);
    if (id < NumAxes) input.inputs[id] = static_cast<float>(axes[id]) / 100.0f;
}

bool PlayerAction::get(io::PlayerInput& input) const {
    for (float& v : input.inputs) v = 0.0f;
    for (int id = 0; id < NumAxes; ++id) getAxis(input, id);
    for (const int* p = playerInputIsMappedArray; *p != io::PINone; ++p) {
        const int id = *p;
        const auto in = static_cast<io::PlayerInputMap>(id);
        input.setInputIsMapped(in, true);
        const int b = id - 8;
        const bool pressed = b < 32 ? ((lowButtons >> b) & 1u) != 0 : ((highButtons >> (id - 40)) & 1u) != 0;
        input.setInput(in, pressed);
    }
    input.pitchAndRollAnalogue = flag;
    return true;
}

// Each axis is its sign bit followed by 15 bits of magnitude, so the pair is one 16-bit
// field with the sign in bit 0; the high buttons and the flag are one 10-bit field.
bool PlayerAction::writeToStream(io::BitStream* stream) const {
    for (std::int16_t a : axes) {
        const int v = a;
        const std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v) & 0x7FFFu;
        stream->writeUInt((magnitude << 1) | (v < 0 ? 1u : 0u), 16);
    }
    stream->writeUInt(lowButtons, 32);
    stream->writeUInt((highButtons & 0x1FFu) | (flag ? 0x200u : 0u), 10);
    if (stream->getError()) {
        stream->clearError();
        return false;
    }
    return true;
}

bool PlayerAction::readFromStream(io::BitStream* stream) {
    for (std::int16_t& a : axes) {
        std::uint32_t v = 0;
        stream->readUInt(v, 16);
        const int magnitude = static_cast<int>(v >> 1);
        a = static_cast<std::int16_t>((v & 1u) ? -magnitude : magnitude);
    }
    std::uint32_t rest = 0;
    lowButtons = 0;
    stream->readUInt(lowButtons, 32);
    stream->readUInt(rest, 10);
    highButtons = rest & 0x1FFu;
    flag = (rest >> 9) == 1;
    if (stream->getError()) {
        stream->clearError();
        return false;
    }
    return true;
}

bool PlayerAction::operator==(const PlayerAction& o) const {
    for (int i = 0; i < NumAxes; ++i)
        if (axes[i] != o.axes[i]) return false;
    return index == o.index && lowButtons == o.lowButtons && highButtons == o.highButtons && flag == o.flag;
}

ActionBuffer::ActionBuffer() : m_lastConsumedAction(neutralPlayerAction(-1)) {}

PlayerAction& ActionBuffer::add(const PlayerAction& action) {
    m_actions.push_back(action);
    m_actions.back().index = m_nextIndex++;
    return m_actions.back();
}

bool ActionBuffer::pushBack(const PlayerAction& action) {
    m_actions.push_back(action);
    m_nextIndex = action.index;
    return true;
}

void ActionBuffer::removeOlderThanIndex(int index) {
    if (!m_actions.empty() && index < m_actions.front().index) return;
    while (!m_actions.empty() && m_actions.front().index != index) m_actions.pop_front();
}

void ActionBuffer::clear(int value) {
    m_actions.clear();
    m_nextIndex = value;
    m_lastConsumedIndex = value;
    m_lastConsumedAction = neutralPlayerAction(value);
}

} // namespace kelo::ruv
