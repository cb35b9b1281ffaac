#include "IO/Input/Input.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "Core/Debug.h"
#include "Core/StringUtil.h"

namespace kelo::ruv::io {

namespace {

const char* const playerInputNames[PlayerInputCount + 1] = {
    "PIYaw", "PIPitch", "PIRoll", "PIThrottle", "PIMouseLookX", "PIMouseLookY", "PICameraX", "PICameraY",
    "PIFire", "PIAction", "PIUse", "PIMouseLook", "PIAltSprint", "PISprint", "PIWeaponSelect1",
    "PIWeaponSelect2", "PIWeaponSelect3", "PIWeaponSelect4", "PIWeaponSelect5", "PIWeaponSelect6",
    "PIWeaponSelect7", "PIWeaponSelect8", "PIWeaponSelect9", "PIPositionSelect1", "PIPositionSelect2",
    "PIPositionSelect3", "PIPositionSelect4", "PIPositionSelect5", "PIPositionSelect6", "PIPositionSelect7",
    "PIPositionSelect8", "PIAltFire", "PIReload", "PISelectFunc", "PIDrop", "PIToggleCameraMode",
    "PIToggleCamera", "PILie", "PICrouch", "PICameraMode1", "PICameraMode2", "PICameraMode3", "PICameraMode4",
    "PISelectPrimWeapon", "PISelectSecWeapon", "PIToggleWeapon", "PIToggleFireRate", "PIFlareFire", "PIRadio1",
    "PIRadio2", "PIRadio3", "PIRadio4", "PIRadio5", "PIRadio6", "PIRadio7", "PIRadio8", "PIScreenShot",
    "PIToolTip", "PISayAll", "PISayTeam", "PINextItem", "PIPrevItem", "PICommunication", "PIShowScoreBoard",
    "PINone",
};

const char* const gameInputNames[GameInputCount + 1] = {
    "GIMenu", "GIToggleConsole", "GIEscape", "GIUp", "GIDown", "GILeft", "GIRight", "GIPageUp", "GIPageDown",
    "GIRightShift", "GILeftShift", "GILeftCtrl", "GIRightCtrl", "GILeftAlt", "GIRightAlt", "GIOk", "GIAltOk",
    "GICancel", "GIScreenShot", "GITogglePause", "GIMouseLookX", "GIMouseLookY", "GISayAll", "GISayTeam",
    "GISaySquad", "GIMouseWheelUp", "GIMouseWheelDown", "GIQuit", "GITab", "GIEnter", "GIDelete", "GIBack",
    "GIAltEnter", "GITacticalComm", "GIRadioComm", "GIMapSize", "GIMapZoom", "GIMenuSelect0", "GIMenuSelect1",
    "GIMenuSelect2", "GIMenuSelect3", "GIMenuSelect4", "GIMenuSelect5", "GIMenuSelect6", "GIMenuSelect7",
    "GIMenuSelect8", "GIMenuSelect9", "GIYes", "GINo", "GIAutoAccept", "GICreateSquad", "GIJoinSquad",
    "GISelectSquad", "GIToggleFreeCamera", "GIHotRankUp", "GIShowScoreboard", "GIVoipUseLeaderChannel",
    "GI3dMap", "GISelectAll", "GIDeselectAll", "GILeader", "GIVoipPushToTalk", "GIScript1", "GIScript2",
    "GIScript3", "GIScript4", "GIScript5", "GIScript6", "GIScript7", "GIScript8", "GIScript9", "GIScript10",
    "GIScript11", "GIScript12", "GINone",
};

// Names that are accepted when reading besides the table's own.
struct ExtraName {
    const char* name;
    std::int32_t value;
};
const ExtraName playerInputExtraNames[] = {{"PINumInput", PINone}, {"PINotInUse", PINone}};
const ExtraName gameInputExtraNames[] = {{"GINumInput", GINone}};

const char* nameOf(const char* const* names, int count, std::int32_t value) {
    if (value < 0 || value > count) return nullptr;
    return names[value];
}

// One word is matched against the table and, when it has at most two characters and
// starts with a number, against the name of that number as well. No match: none.
template <std::size_t E>
std::int32_t parseInputWord(const std::string& word, const char* const* names, int count,
                            const ExtraName (&extra)[E]) {
    const char* candidate = nullptr;
    if (word.size() <= 2) {
        int number = 0;
        if (std::sscanf(word.c_str(), "%d", &number) == 1) candidate = nameOf(names, count, number);
    }
    auto matches = [&](const char* name) {
        return word == name || (candidate && std::strcmp(candidate, name) == 0);
    };
    for (int i = 0; i <= count; ++i)
        if (matches(names[i])) return i;
    for (const ExtraName& e : extra)
        if (matches(e.name)) return e.value;
    return count;
}

std::string readNarrowWord(std::wistream& is) {
    std::wstring wide;
    is >> wide;
    // Narrowed character by character: only the low byte of each unit is kept.
    std::string word;
    word.reserve(wide.size());
    for (wchar_t c : wide) word += static_cast<char>(c);
    return word;
}

} // namespace

const char* getInputName(PlayerInputMap input) { return nameOf(playerInputNames, PlayerInputCount, input); }
const char* getInputName(GameInputMap input) { return nameOf(gameInputNames, GameInputCount, input); }

std::ostream& operator<<(std::ostream& os, PlayerInputMap input) {
    if (const char* name = getInputName(input)) os << name;
    return os;
}

std::ostream& operator<<(std::ostream& os, GameInputMap input) {
    if (const char* name = getInputName(input)) os << name;
    return os;
}

std::istream& operator>>(std::istream& is, PlayerInputMap& input) {
    std::string word;
    is >> word;
    input = static_cast<PlayerInputMap>(parseInputWord(word, playerInputNames, PlayerInputCount, playerInputExtraNames));
    return is;
}

std::wistream& operator>>(std::wistream& is, PlayerInputMap& input) {
    std::string word = readNarrowWord(is);
    input = static_cast<PlayerInputMap>(parseInputWord(word, playerInputNames, PlayerInputCount, playerInputExtraNames));
    return is;
}

std::istream& operator>>(std::istream& is, GameInputMap& input) {
    std::string word;
    is >> word;
    input = static_cast<GameInputMap>(parseInputWord(word, gameInputNames, GameInputCount, gameInputExtraNames));
    return is;
}

std::wistream& operator>>(std::wistream& is, GameInputMap& input) {
    std::string word = readNarrowWord(is);
    input = static_cast<GameInputMap>(parseInputWord(word, gameInputNames, GameInputCount, gameInputExtraNames));
    return is;
}

// Out-of-range numbers come from content and the network as well as from code, so the
// refusal is logged and the server goes on.
void reportSetInputOutOfRange(int form, PlayerInputMap input, int count) {
    std::ostringstream name;
    name << input;
    KZR_LOG << form << " setInput out of range: " << name.str() << ". Max is: " << count;
}

void reportSetInputOutOfRange(int form, GameInputMap input, int count) {
    std::ostringstream name;
    name << input;
    KZR_LOG << form << " setInput out of range: " << name.str() << ". Max is: " << count;
}

} // namespace kelo::ruv::io
