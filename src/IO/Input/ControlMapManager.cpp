#include "IO/Input/ControlMapManager.h"

#include <chrono>

#include "Core/IClassManager.h"
#include "Core/System.h"
#include "IO/Input/IControlMap.h"
#include "IO/Input/IInputDevice.h"
#include "IO/Input/Input.h"

namespace kelo::ruv::io {

IControlMapManager* controlMapManager = nullptr;

namespace {

// Per-input tables, each ended by the none value of its enumeration.
const int playerInputPushAndHold[] = {PIFire, PIUse,  PIMouseLook, PIAltSprint, PISprint,         PIAltFire,
                                      PILie,  PICrouch, PIFlareFire, PIShowScoreBoard, PINone};
const int gameInputPushAndHold[] = {GIVoipPushToTalk, GIVoipUseLeaderChannel, GIOk,        GIAltOk,
                                    GIShowScoreboard, GIRightShift,           GILeftShift, GILeftCtrl,
                                    GIRightAlt,       GITacticalComm,         GIRadioComm, GINone};
const int playerInputAllowDuplicate[] = {PICameraX, PICameraY, PIMouseLookX, PIMouseLookY, PINone};
const int gameInputAllowDuplicate[] = {
    GIRightShift,  GILeftShift,   GIRightCtrl,   GILeftCtrl,    GIOk,          GIAltOk,       GIMouseLookX,
    GIMouseLookY,  GIMouseWheelUp, GISelectAll,  GIDeselectAll, GIUp,          GIDown,        GILeft,
    GIRight,       GIBack,        GIPageUp,      GIPageDown,    GIMenuSelect0, GIMenuSelect1, GIMenuSelect2,
    GIMenuSelect3, GIMenuSelect4, GIMenuSelect5, GIMenuSelect6, GIMenuSelect7, GIMenuSelect8, GIMenuSelect9,
    GINone};

bool inTable(const int* table, int terminator, int input) {
    for (; *table != terminator; ++table)
        if (*table == input) return true;
    return false;
}

// The system's wall clock; a monotonic clock before the System object exists.
double wallClockSeconds() {
    if (g_system) return g_system->getWallClockTime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* const defaultGameMapName = "_defaultGameControlMap";
const char* const defaultPlayerMapName = "_defaultPlayerInputControlMap";

} // namespace

float getDefaultRepeatRate(int input, bool playerInputs) {
    bool held = playerInputs ? inTable(playerInputPushAndHold, PINone, input)
                             : inTable(gameInputPushAndHold, GINone, input);
    return held ? CMPushAndHold : CMNonRepetive;
}

bool ControlMapManager::allowDuplicate(int input, bool playerInputs) const {
    return playerInputs ? inTable(playerInputAllowDuplicate, PINone, input)
                        : inTable(gameInputAllowDuplicate, GINone, input);
}

IBase* ControlMapManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<ControlMapManager>(iid, outer);
}

IBase* ControlMapManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IControlMapManager) return this;
    return nullptr;
}

ControlMapManager::~ControlMapManager() {
    for (IControlMap* map : m_created) map->release();
}

void ControlMapManager::update(float dt) {
    for (auto& [id, map] : m_mapsById) map->update(dt);
}

IControlMap* ControlMapManager::create(const std::string& name) {
    if (const IControlMap* const* existing = m_mapsByName.find(name)) {
        IControlMap* map = const_cast<IControlMap*>(*existing);
        setActive(map);
        return map;
    }
    IBase* object = classManager ? classManager->createInstance(CID_ControlMap, IID_IControlMap, nullptr) : nullptr;
    if (!object) {
        setActive(static_cast<const IControlMap*>(nullptr));
        return nullptr;
    }
    IControlMap* map = static_cast<IControlMap*>(object);
    m_created.push_back(map);
    map->setName(name);
    m_mapsByName.insert(name, map);
    map->setID(m_nextId++);
    m_mapsById[map->getID()] = map;
    setActive(map);
    return map;
}

IControlMap* ControlMapManager::getControlMap(const std::string& name) {
    if (name.empty()) return nullptr;
    const IControlMap* const* found = m_mapsByName.find(name);
    return found ? const_cast<IControlMap*>(*found) : nullptr;
}

IControlMap* ControlMapManager::getControlMap(int id) {
    auto it = m_mapsById.find(id);
    return it == m_mapsById.end() ? nullptr : it->second;
}

void ControlMapManager::deleteControlMap(const std::string& name) { deleteControlMap(getControlMap(name)); }
void ControlMapManager::deleteControlMap(int id) { deleteControlMap(getControlMap(id)); }

void ControlMapManager::deleteControlMap(const IControlMap* map) {
    if (!map) return;
    m_mapsByName.remove(map->getName());
    m_mapsById.erase(map->getID());
}

void ControlMapManager::setActive(const std::string& name) { setActive(getControlMap(name)); }

void ControlMapManager::setActive(const IControlMap* map) {
    m_active = const_cast<IControlMap*>(map);
    applyActive();
}

// The mouse and axis settings of the active map become those of the default player map.
void ControlMapManager::applyActive() {
    IControlMap* target = getControlMap(std::string("defaultPlayerInputControlMap"));
    if (!target || !m_active) return;
    IControlMap* source = m_active;
    target->setInvertMouse(source->getInvertMouse());
    target->setMouseSensitivity(source->getMouseSensitivity());
    target->setKeyboardSensitivity(source->getKeyboardSensitivity());
    target->setYawFactor(source->getYawFactor());
    target->setPitchFactor(source->getPitchFactor());
    for (int i = IDAxis_0; i <= IDAxis_3; ++i) {
        InputDeviceAxes axis = static_cast<InputDeviceAxes>(i);
        target->setAxisScale(axis, source->getAxisScale(axis));
    }
}

// Searches one map for bindings of the device input. On the target map itself the slot
// being bound is not a conflict. allowList picks the allow list (player or game inputs);
// anyHit makes every hit a conflict.
bool ControlMapManager::hasConflict(IControlMap* map, IControlMap* searched, int input, bool secondary,
                                    bool negativeSide, bool allowList, bool anyHit, InputDeviceFlags device,
                                    InputDeviceAxes axis, InputDeviceButtons button, InputDeviceKeys key) {
    DuplicateKeyVector hits;
    searched->findDuplicate(device, axis, button, key, hits);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (searched == map && hits.inputs[i] == input && hits.negative[i] == negativeSide &&
            hits.secondary[i] == secondary)
            continue;
        if (anyHit || !allowDuplicate(hits.inputs[i], allowList)) return true;
    }
    return false;
}

int ControlMapManager::mapNextInput(IControlMap* map, int input, bool secondary, bool asAxis, bool negativeSide,
                                    bool playerInputs, std::string& conflictName) {
    if (!map) return 2;

    // Poll the devices until one reports an input, for at most 10 seconds.
    double start = wallClockSeconds();
    InputDeviceFlags deviceFlags = IDFNone;
    IInputDevice* device = nullptr;
    InputDeviceAxes axis = IDAxis_None;
    InputDeviceButtons button = IDButton_None;
    InputDeviceKeys key = IDKey_None;
    bool direction = false;
    while (!device) {
        if (!(start + 10.0 > wallClockSeconds())) return 2;
        if (!inputDeviceManager) continue;
        inputDeviceManager->update(0.1f);
        inputDeviceManager->update(-1.0f);
        for (auto& [flags, candidate] : inputDeviceManager->getAllDevices()) {
            if (!candidate) continue;
            InputDeviceAxes a = IDAxis_None;
            InputDeviceButtons b = IDButton_None;
            InputDeviceKeys k = IDKey_None;
            bool d = false;
            if (!candidate->getNextInput(a, b, k, d)) continue;
            if (!asAxis && a != IDAxis_None) continue; // a moved axis while a trigger is wanted
            deviceFlags = flags;
            device = candidate;
            axis = a;
            button = b;
            key = k;
            direction = d;
            break;
        }
    }

    if (key == IDKey_Escape) {
        map->reset(input, !negativeSide, negativeSide, secondary);
        if (playerInputs && input == PIThrottle && !negativeSide && !secondary) map->reset(PIAltSprint, true, true, false);
        return 0;
    }

    const std::string& name = map->getName();
    if (hasConflict(map, map, input, secondary, negativeSide, playerInputs, false, deviceFlags, axis, button, key)) {
        conflictName = name;
        return 1;
    }
    if (name == defaultGameMapName || name == defaultPlayerMapName) {
        for (auto& [id, other] : m_mapsById) {
            if (other == map || other->getName().empty() || other->getName()[0] != '_') continue;
            bool playerList = other->getName() != defaultGameMapName;
            if (hasConflict(map, other, input, secondary, negativeSide, playerList, false, deviceFlags, axis, button,
                            key)) {
                conflictName = other->getName();
                return 1;
            }
        }
    } else {
        if (IControlMap* game = getControlMap(std::string(defaultGameMapName))) {
            if (hasConflict(map, game, input, secondary, negativeSide, !playerInputs, false, deviceFlags, axis, button,
                            key)) {
                conflictName = game->getName();
                return 1;
            }
        }
        if (IControlMap* player = getControlMap(std::string(defaultPlayerMapName))) {
            if (hasConflict(map, player, input, secondary, negativeSide, playerInputs, true, deviceFlags, axis, button,
                            key)) {
                conflictName = player->getName();
                return 1;
            }
        }
    }

    if (key) {
        if (asAxis)
            map->addAxisMapping(input, deviceFlags, negativeSide ? IDKey_None : key, negativeSide ? key : IDKey_None,
                                secondary);
        else
            map->addTriggerMapping(input, deviceFlags, key, getRepeatRate(input, playerInputs), secondary);
    } else if (button) {
        if (asAxis)
            map->addAxisMapping(input, deviceFlags, negativeSide ? IDButton_None : button,
                                negativeSide ? button : IDButton_None, secondary);
        else
            map->addTriggerMapping(input, deviceFlags, button, getRepeatRate(input, playerInputs), secondary);
    } else if (asAxis && axis != IDAxis_None) {
        map->addAxisMapping(input, deviceFlags, axis, negativeSide != direction, secondary);
    }
    if (playerInputs && input == PIThrottle && !negativeSide && !secondary && key)
        map->addTriggerMapping(PIAltSprint, deviceFlags, key, CMDoubleTap, false);
    return 0;
}

} // namespace kelo::ruv::io
