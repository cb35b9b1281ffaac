#include "IO/Input/InputConstants.h"

#include <sstream>

#include "IO/Console/Console.h"
#include "IO/Input/IControlMap.h"
#include "IO/Input/Input.h"

namespace kelo::ruv::io {

bool addConstantHelper(const std::string& name, unsigned int value) {
    std::ostringstream text;
    text << value;
    return addConstantToAllConsoles(name, text.str());
}

bool addConstantFloatHelper(const std::string& name, float value) {
    std::ostringstream text;
    text << static_cast<double>(value);
    return addConstantToAllConsoles(name, text.str());
}

namespace {

// The game inputs that have a constant, in definition order (GIAltEnter and the script
// keys have none).
const GameInputMap gameInputConstants[] = {
    GIMenu,        GIToggleConsole, GIEscape,        GIUp,           GIDown,           GILeft,
    GIRight,       GIDelete,        GIBack,          GIPageUp,       GIPageDown,       GIRightShift,
    GILeftShift,   GILeftCtrl,      GIRightCtrl,     GILeftAlt,      GIRightAlt,       GIOk,
    GIAltOk,       GITab,           GIEnter,         GICancel,       GIMenuSelect0,    GIMenuSelect1,
    GIMenuSelect2, GIMenuSelect3,   GIMenuSelect4,   GIMenuSelect5,  GIMenuSelect6,    GIMenuSelect7,
    GIMenuSelect8, GIMenuSelect9,   GIQuit,          GIMouseLookX,   GIMouseLookY,     GIMouseWheelDown,
    GIMouseWheelUp, GISayAll,       GISayTeam,       GISaySquad,     GIVoipPushToTalk, GIVoipUseLeaderChannel,
    GIScreenShot,  GITogglePause,   GITacticalComm,  GIRadioComm,    GIMapZoom,        GIMapSize,
    GI3dMap,       GIYes,           GINo,            GIAutoAccept,   GICreateSquad,    GIJoinSquad,
    GISelectSquad, GIHotRankUp,     GIShowScoreboard, GIDeselectAll, GISelectAll,      GILeader,
    GIToggleFreeCamera, GINone,
};

// The player inputs in definition order; "c_PINumInput" (64) is defined after PICameraY.
const PlayerInputMap playerInputsBeforeCount[] = {
    PIShowScoreBoard, PILie, PICrouch, PIYaw, PIPitch, PIRoll, PIThrottle, PIMouseLookX, PIMouseLookY, PICameraX,
    PICameraY,
};
const PlayerInputMap playerInputsAfterCount[] = {
    PIFire,           PIAltFire,          PIFlareFire,       PIReload,          PISelectFunc,      PIAction,
    PIUse,            PIMouseLook,        PIDrop,            PINextItem,        PIPrevItem,        PICommunication,
    PIAltSprint,      PISprint,           PIToggleCameraMode, PICameraMode1,    PICameraMode2,     PICameraMode3,
    PICameraMode4,    PIToggleCamera,     PINone,            PIWeaponSelect1,   PIWeaponSelect2,   PIWeaponSelect3,
    PIWeaponSelect4,  PIWeaponSelect5,    PIWeaponSelect6,   PIWeaponSelect7,   PIWeaponSelect8,   PIWeaponSelect9,
    PIPositionSelect1, PIPositionSelect2, PIPositionSelect3, PIPositionSelect4, PIPositionSelect5, PIPositionSelect6,
    PIPositionSelect7, PIPositionSelect8, PIRadio1,          PIRadio2,          PIRadio3,          PIRadio4,
    PIRadio5,         PIRadio6,           PIRadio7,          PIRadio8,          PIScreenShot,      PIToolTip,
    PISayAll,         PISayTeam,          PISelectPrimWeapon, PISelectSecWeapon, PIToggleWeapon,   PIToggleFireRate,
};

template <class E>
void addInputConstant(E input) {
    addConstantHelper(std::string("c_") + getInputName(input), static_cast<unsigned int>(input));
}

} // namespace

void registerIoConstants() {
    // Build flags and debug message types (the error constant is 4).
    addConstantToAllConsoles("c_Debug", "0");
    addConstantToAllConsoles("c_Release", "1");
    addConstantToAllConsoles("c_Xbox", "0");
    addConstantToAllConsoles("c_Win32", "1");
    addConstantToAllConsoles("c_DTDebug", "0");
    addConstantToAllConsoles("c_DTInfo", "1");
    addConstantToAllConsoles("c_DTWarning", "2");
    addConstantToAllConsoles("c_DTAssert", "3");
    addConstantToAllConsoles("c_DTError", "4");

    // Control-map timing: the default fall time and the trigger repeat modes.
    addConstantFloatHelper("c_CMMinFallTime", CMMinFallTime);
    addConstantFloatHelper("c_CMNonRepetive", CMNonRepetive);
    addConstantFloatHelper("c_CMPushAndHold", CMPushAndHold);
    addConstantFloatHelper("c_CMDoubleTap", CMDoubleTap);

    addConstantHelper("c_noAccess", 0);
    addConstantHelper("c_endUserAccess", 1);
    addConstantHelper("c_fullAccess", 2);
    addConstantHelper("c_totalAccess", 7);

    for (GameInputMap input : gameInputConstants) addInputConstant(input);

    addConstantFloatHelper("c_NIGhostAlways", -1.0f);

    for (PlayerInputMap input : playerInputsBeforeCount) addInputConstant(input);
    addConstantHelper("c_PINumInput", PlayerInputCount);
    for (PlayerInputMap input : playerInputsAfterCount) addInputConstant(input);
}

} // namespace kelo::ruv::io
