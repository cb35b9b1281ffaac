#include "IO/Input/InputCommands.h"

#include "IO/Console/ConsoleStreamType.h"
#include "IO/Input/IControlMap.h"
#include "IO/Input/IControlMapManager.h"
#include "IO/Input/IInputDevice.h"
#include "IO/Input/InputConsoleTypes.h"

namespace kelo::ruv::io {

KZR_DEFINE_CONSOLE_STREAM_TYPE(playerInputMapConsole, PlayerInputMap, "io::PlayerInputMap")
KZR_DEFINE_CONSOLE_STREAM_TYPE(gameInputMapConsole, GameInputMap, "io::GameInputMap")
KZR_DEFINE_CONSOLE_STREAM_TYPE(inputDeviceFlagsConsole, InputDeviceFlags, "InputDeviceFlags")
KZR_DEFINE_CONSOLE_STREAM_TYPE(inputDeviceAxesConsole, InputDeviceAxes, "InputDeviceAxes")
KZR_DEFINE_CONSOLE_STREAM_TYPE(inputDeviceAxesIoConsole, InputDeviceAxes, "io::InputDeviceAxes")
KZR_DEFINE_CONSOLE_STREAM_TYPE(inputDeviceButtonsConsole, InputDeviceButtons, "InputDeviceButtons")
KZR_DEFINE_CONSOLE_STREAM_TYPE(inputDeviceKeysConsole, InputDeviceKeys, "InputDeviceKeys")

namespace {

// ---- InputDevices ----

IInputDevice* getInputDevice(InputDeviceFlags flags) {
    return inputDeviceManager ? inputDeviceManager->getInputDevice(flags) : nullptr;
}

bool inputDevice_setInvertAxis(InputDeviceFlags device, InputDeviceAxes axis, bool invert) {
    IInputDevice* d = getInputDevice(device);
    if (!d) return false;
    d->setInvertAxis(axis, invert);
    return true;
}

bool inputDevice_setAxisScale(InputDeviceFlags device, InputDeviceAxes axis, float scale) {
    IInputDevice* d = getInputDevice(device);
    if (!d) return false;
    d->setAxisScale(axis, scale);
    return true;
}

// ---- ControlMap ----

IControlMapManager* getControlMapManager() { return controlMapManager; }
IControlMap* getActiveControlMap() { return controlMapManager ? controlMapManager->getActive() : nullptr; }

using Manager = cmd::Target<&getControlMapManager>;
using Map = cmd::Target<&getActiveControlMap>;

void create(ConsoleCall& c, IControlMapManager& m) { m.create(c.arg<std::string>(0)); }
void setActive(ConsoleCall& c, IControlMapManager& m) { m.setActive(c.arg<std::string>(0)); }
void deleteControlMap(ConsoleCall& c, IControlMapManager& m) { m.deleteControlMap(c.arg<std::string>(0)); }

void dump(ConsoleCall&, IControlMap& map) { map.dump(true); }

// The optional last argument picks the slot; left out, the primary one.
void addAxisToAxisMapping(ConsoleCall& c, IControlMap& map) {
    map.addAxisMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceAxes>(2), c.arg<bool>(3),
                       c.argOr<bool>(4));
}
void addButtonsToAxisMapping(ConsoleCall& c, IControlMap& map) {
    map.addAxisMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceButtons>(2),
                       c.arg<InputDeviceButtons>(3), c.argOr<bool>(4));
}
void addKeyAndButtonToAxisMapping(ConsoleCall& c, IControlMap& map) {
    map.addAxisMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceKeys>(2),
                       c.arg<InputDeviceFlags>(3), c.arg<InputDeviceButtons>(4), c.argOr<bool>(5));
}
void addButtonAndKeyToAxisMapping(ConsoleCall& c, IControlMap& map) {
    map.addAxisMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceButtons>(2),
                       c.arg<InputDeviceFlags>(3), c.arg<InputDeviceKeys>(4), c.argOr<bool>(5));
}
void addKeysToAxisMapping(ConsoleCall& c, IControlMap& map) {
    map.addAxisMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceKeys>(2),
                       c.arg<InputDeviceKeys>(3), c.argOr<bool>(4));
}
void addButtonToTriggerMapping(ConsoleCall& c, IControlMap& map) {
    map.addTriggerMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceButtons>(2), c.arg<float>(3),
                          c.argOr<bool>(4));
}
void addKeyToTriggerMapping(ConsoleCall& c, IControlMap& map) {
    map.addTriggerMapping(c.arg<int>(0), c.arg<InputDeviceFlags>(1), c.arg<InputDeviceKeys>(2), c.arg<float>(3),
                          c.argOr<bool>(4));
}
void addAxisToTriggerMapping(ConsoleCall& c, IControlMap& map) {
    map.addTriggerMapping(c.arg<int>(0), c.arg<int>(1), c.arg<InputDeviceFlags>(2), c.arg<InputDeviceAxes>(3),
                          c.argOr<bool>(4), 0.0f, 0.0f);
}

using F = InputDeviceFlags;
using A = InputDeviceAxes;
using B = InputDeviceButtons;
using K = InputDeviceKeys;

constexpr ConsoleDecl inputCommands[] = {
    cmd::group("InputDevices", endUserAccess, COCDefault),
    cmd::Global::method<&inputDevice_setInvertAxis>("setInvertAxis"),
    cmd::Global::method<&inputDevice_setAxisScale>("setAxisScale"),

    cmd::group("ControlMap", endUserAccess, COCDefault).dynamicNames(),
    Manager::custom<&create, void, std::string>("create"),
    Manager::custom<&setActive, void, std::string>("setActive"),
    Manager::custom<&deleteControlMap, void, std::string>("deleteControlMap"),
    Map::custom<&dump, void>("dump"),
    Map::method<&IControlMap::setButtonRiseTime>("setButtonRiseTime"),
    Map::method<&IControlMap::setButtonFallTime>("setButtonFallTime"),
    Map::method<&IControlMap::setDoubleTapTime>("setDoubleTapTime"),
    Map::custom<&addAxisToAxisMapping, void, int, F, A, bool, bool>("addAxisToAxisMapping", 4),
    Map::custom<&addButtonsToAxisMapping, void, int, F, B, B, bool>("addButtonsToAxisMapping", 4),
    Map::custom<&addKeyAndButtonToAxisMapping, void, int, F, K, F, B, bool>("addKeyAndButtonToAxisMapping", 5),
    Map::custom<&addButtonAndKeyToAxisMapping, void, int, F, B, F, K, bool>("addButtonAndKeyToAxisMapping", 5),
    Map::custom<&addKeysToAxisMapping, void, int, F, K, K, bool>("addKeysToAxisMapping", 4),
    Map::custom<&addButtonToTriggerMapping, void, int, F, B, float, bool>("addButtonToTriggerMapping", 4),
    Map::custom<&addKeyToTriggerMapping, void, int, F, K, float, bool>("AddKeyToTriggerMapping", 4),
    Map::method<&IControlMap::setAxisScale>("setAxisScale")
        .types(cmd::typeList<&inputDeviceAxesIoConsole, &consoleTypeFloat>),
    Map::method<&IControlMap::setYawFactor>("setYawFactor"),
    Map::method<&IControlMap::setPitchFactor>("setPitchFactor"),
    Map::custom<&addAxisToTriggerMapping, void, int, int, F, A, bool>("addAxisToTriggerMapping", 4),
    Map::prop<&IControlMap::getInvertMouse, &IControlMap::setInvertMouse>("InvertMouse"),
    Map::prop<&IControlMap::getMouseSensitivity, &IControlMap::setMouseSensitivity>("mouseSensitivity"),
    Map::prop<&IControlMap::getKeyboardSensitivity, &IControlMap::setKeyboardSensitivity>("keyboardSensitivity"),
};

ConsoleTable& inputTable() {
    static ConsoleTable table(inputCommands);
    return table;
}

} // namespace

bool registerInputCommands() { return inputTable().registerObjects(); }
bool unregisterInputCommands() { return inputTable().unregisterObjects(); }

} // namespace kelo::ruv::io
