#pragma once
// Input records: one float value and one "mapped" flag per named input. A remote
// client's inputs arrive in a PlayerInput through the player-action stream, bots fill
// the same record, and the simulation reads it. Records are plain values, copied whole.
//
// Readers take an input's value as 0 while it is not mapped, and a digital input as set
// when it is mapped and its value is greater than 0.5.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace kelo::ruv::io {

enum PlayerInputMap : std::int32_t {
    PIYaw = 0,
    PIPitch,
    PIRoll,
    PIThrottle,
    PIMouseLookX,
    PIMouseLookY,
    PICameraX,
    PICameraY,
    PIFire,
    PIAction,
    PIUse,
    PIMouseLook,
    PIAltSprint,
    PISprint,
    PIWeaponSelect1,
    PIWeaponSelect2,
    PIWeaponSelect3,
    PIWeaponSelect4,
    PIWeaponSelect5,
    PIWeaponSelect6,
    PIWeaponSelect7,
    PIWeaponSelect8,
    PIWeaponSelect9,
    PIPositionSelect1,
    PIPositionSelect2,
    PIPositionSelect3,
    PIPositionSelect4,
    PIPositionSelect5,
    PIPositionSelect6,
    PIPositionSelect7,
    PIPositionSelect8,
    PIAltFire,
    PIReload,
    PISelectFunc,
    PIDrop,
    PIToggleCameraMode,
    PIToggleCamera,
    PILie,
    PICrouch,
    PICameraMode1,
    PICameraMode2,
    PICameraMode3,
    PICameraMode4,
    PISelectPrimWeapon,
    PISelectSecWeapon,
    PIToggleWeapon,
    PIToggleFireRate,
    PIFlareFire,
    PIRadio1,
    PIRadio2,
    PIRadio3,
    PIRadio4,
    PIRadio5,
    PIRadio6,
    PIRadio7,
    PIRadio8,
    PIScreenShot,
    PIToolTip,
    PISayAll,
    PISayTeam,
    PINextItem,
    PIPrevItem,
    PICommunication,
    PIShowScoreBoard,
    PINone, // 64: no input
};
constexpr int PlayerInputCount = 64;

enum GameInputMap : std::int32_t {
    GIMenu = 0,
    GIToggleConsole,
    GIEscape,
    GIUp,
    GIDown,
    GILeft,
    GIRight,
    GIPageUp,
    GIPageDown,
    GIRightShift,
    GILeftShift,
    GILeftCtrl,
    GIRightCtrl,
    GILeftAlt,
    GIRightAlt,
    GIOk,
    GIAltOk,
    GICancel,
    GIScreenShot,
    GITogglePause,
    GIMouseLookX,
    GIMouseLookY,
    GISayAll,
    GISayTeam,
    GISaySquad,
    GIMouseWheelUp,
    GIMouseWheelDown,
    GIQuit,
    GITab,
    GIEnter,
    GIDelete,
    GIBack,
    GIAltEnter,
    GITacticalComm,
    GIRadioComm,
    GIMapSize,
    GIMapZoom,
    GIMenuSelect0,
    GIMenuSelect1,
    GIMenuSelect2,
    GIMenuSelect3,
    GIMenuSelect4,
    GIMenuSelect5,
    GIMenuSelect6,
    GIMenuSelect7,
    GIMenuSelect8,
    GIMenuSelect9,
    GIYes,
    GINo,
    GIAutoAccept,
    GICreateSquad,
    GIJoinSquad,
    GISelectSquad,
    GIToggleFreeCamera,
    GIHotRankUp,
    GIShowScoreboard,
    GIVoipUseLeaderChannel,
    GI3dMap,
    GISelectAll,
    GIDeselectAll,
    GILeader,
    GIVoipPushToTalk,
    GIScript1,
    GIScript2,
    GIScript3,
    GIScript4,
    GIScript5,
    GIScript6,
    GIScript7,
    GIScript8,
    GIScript9,
    GIScript10,
    GIScript11,
    GIScript12,
    GINone, // 74: no input
};
constexpr int GameInputCount = 74;

// The name of an input (including PINone / GINone); null for a value beyond the table.
const char* getInputName(PlayerInputMap input);
const char* getInputName(GameInputMap input);

// Writes the input's name; a value beyond the table writes nothing.
std::ostream& operator<<(std::ostream& os, PlayerInputMap input);
std::ostream& operator<<(std::ostream& os, GameInputMap input);

// Reads one word and gives the input it names (a word of at most two characters may be
// the input's number). Anything else gives PINone / GINone; the stream state is not
// changed by a failed match.
std::istream& operator>>(std::istream& is, PlayerInputMap& input);
std::wistream& operator>>(std::wistream& is, PlayerInputMap& input);
std::istream& operator>>(std::istream& is, GameInputMap& input);
std::wistream& operator>>(std::wistream& is, GameInputMap& input);

// The report of a refused setInput: form 1 is the float form, 2 the bool form.
void reportSetInputOutOfRange(int form, PlayerInputMap input, int count);
void reportSetInputOutOfRange(int form, GameInputMap input, int count);

// N values and N mapped flags, indexed by the input enumeration Map.
template <class Map, int N>
class Input {
public:
    static constexpr int NumInputs = N;
    static constexpr int MaskWords = (N + 63) / 64;

    float inputs[N] = {};
    std::uint64_t isMapped[MaskWords] = {}; // bit i of the whole mask: input i

    void setInputIsMapped(Map input, bool mapped) {
        unsigned int i = static_cast<unsigned int>(input);
        if (i >= static_cast<unsigned int>(N)) return;
        std::uint64_t bit = std::uint64_t(1) << (i & 63);
        if (mapped)
            isMapped[i >> 6] |= bit;
        else
            isMapped[i >> 6] &= ~bit;
    }
    bool getInputIsMapped(Map input) const {
        unsigned int i = static_cast<unsigned int>(input);
        return i < static_cast<unsigned int>(N) && (isMapped[i >> 6] >> (i & 63)) & 1;
    }

    // Stores the value only while the input is mapped; an input outside 0..N-1 is
    // reported and nothing is stored.
    void setInput(Map input, float value) {
        unsigned int i = static_cast<unsigned int>(input);
        if (i >= static_cast<unsigned int>(N)) {
            reportSetInputOutOfRange(1, input, N);
            return;
        }
        if ((isMapped[i >> 6] >> (i & 63)) & 1) inputs[i] = value;
    }
    void setInput(Map input, bool set) {
        unsigned int i = static_cast<unsigned int>(input);
        if (i >= static_cast<unsigned int>(N)) {
            reportSetInputOutOfRange(2, input, N);
            return;
        }
        if ((isMapped[i >> 6] >> (i & 63)) & 1) inputs[i] = set ? 1.0f : 0.0f;
    }

    // The value as readers take it: 0 while the input is not mapped (or out of range).
    float getInput(Map input) const { return getInputIsMapped(input) ? inputs[input] : 0.0f; }
    // A digital input is set when it is mapped and its value is greater than 0.5.
    bool getInputIsSet(Map input) const { return getInputIsMapped(input) && inputs[input] > 0.5f; }

    void clear() { *this = Input(); }
};

// The record of one player's intentions.
class PlayerInput : public Input<PlayerInputMap, PlayerInputCount> {
public:
    std::uint64_t isAnalogue = 0;      // bit i: input i comes from an analogue axis
    bool pitchAndRollAnalogue = false; // true unless PIPitch or PIRoll is fed digitally

    void setInputIsAnalogue(PlayerInputMap input, bool analogue) {
        unsigned int i = static_cast<unsigned int>(input);
        if (i >= static_cast<unsigned int>(PlayerInputCount)) return;
        if (analogue)
            isAnalogue |= std::uint64_t(1) << i;
        else
            isAnalogue &= ~(std::uint64_t(1) << i);
    }
    bool getInputIsAnalogue(PlayerInputMap input) const {
        unsigned int i = static_cast<unsigned int>(input);
        return i < static_cast<unsigned int>(PlayerInputCount) && (isAnalogue >> i) & 1;
    }
    void clear() { *this = PlayerInput(); }
};

// The interface inputs of a local player (menus, console, chat and squad keys).
class GameInput : public Input<GameInputMap, GameInputCount> {
public:
    std::uint64_t isAnalogue[MaskWords] = {};
    std::uint8_t flags = 0; // cleared with the record; no other use on the server

    void clear() { *this = GameInput(); }
};

} // namespace kelo::ruv::io
