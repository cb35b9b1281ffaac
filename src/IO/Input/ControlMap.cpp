#include "IO/Input/ControlMap.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "IO/Input/IControlMapManager.h"
#include "IO/Input/IInputDevice.h"

namespace kelo::ruv::io {

IBase* ControlMap::create(unsigned int iid, IBase* outer) { return createInstanceOf<ControlMap>(iid, outer); }

IBase* ControlMap::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IControlMap) return static_cast<IControlMap*>(this);
    return nullptr;
}

ControlMap& ControlMap::operator=(const ControlMap& other) {
    if (this == &other) return *this;
    reset();
    m_axes = other.m_axes;
    m_triggers = other.m_triggers;
    m_buttonRiseTime = other.m_buttonRiseTime;
    m_buttonFallTime = other.m_buttonFallTime;
    m_doubleTapTime = other.m_doubleTapTime;
    m_invertMouse = other.m_invertMouse;
    m_mouseSensitivity = other.m_mouseSensitivity;
    m_keyboardSensitivity = other.m_keyboardSensitivity;
    std::copy(std::begin(other.m_axisScale), std::end(other.m_axisScale), m_axisScale);
    m_yawFactor = other.m_yawFactor;
    m_pitchFactor = other.m_pitchFactor;
    m_reservedKeys = other.m_reservedKeys;
    return *this;
}

// The slot to write: a primary slot gets a new entry when the input has none; a secondary
// slot needs an existing entry.
ControlMap::AxisMapping* ControlMap::axisSlot(int input, bool secondary) {
    auto it = m_axes.find(input);
    if (it == m_axes.end()) {
        if (secondary) return nullptr;
        it = m_axes.emplace(input, AxisRemap()).first;
    }
    return secondary ? &it->second.secondary : &it->second.primary;
}

ControlMap::TriggerMapping* ControlMap::triggerSlot(int input, bool secondary) {
    auto it = m_triggers.find(input);
    if (it == m_triggers.end()) {
        if (secondary) return nullptr;
        it = m_triggers.emplace(input, TriggerRemap()).first;
    }
    return secondary ? &it->second.secondary : &it->second.primary;
}

bool ControlMap::addAxisMapping(AxisToAxisOptions options, int input, InputDeviceFlags device, InputDeviceAxes axis,
                                bool invert, bool secondary) {
    AxisMapping* slot = axisSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 1;
    slot->device = device;
    slot->options = options;
    slot->axis = axis;
    slot->invert = invert;
    slot->positiveKey = IDKey_None;
    slot->negativeKey = IDKey_None;
    return true;
}

bool ControlMap::addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device, InputDeviceAxes axis,
                                bool invert, bool secondary) {
    bool positive = addAxisMapping(ATAOPositiveHalf, positiveInput, device, axis, invert, secondary);
    bool negative = addAxisMapping(ATAONegativeHalf, negativeInput, device, axis, invert, secondary);
    return positive && negative;
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                                bool secondary) {
    return addAxisMapping(ATAOWholeAxis, input, device, axis, invert, secondary);
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive,
                                InputDeviceButtons negative, bool secondary) {
    AxisMapping* slot = axisSlot(input, secondary);
    if (!slot) return false;
    if (slot->kind != 2) slot->reset();
    slot->kind = 2;
    slot->device = device;
    // A zero button keeps the slot's previous button on that side.
    if (positive) slot->positiveButton = positive;
    if (negative) slot->negativeButton = negative;
    slot->invert = false;
    return true;
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive, InputDeviceKeys negative,
                                bool secondary) {
    AxisMapping* slot = axisSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 3;
    slot->device = device;
    if (positive) slot->positiveKey = positive;
    if (negative) slot->negativeKey = negative;
    slot->invert = false;
    return true;
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags device, InputDevicePOVs pov, bool component, bool invert,
                                bool secondary) {
    AxisMapping* slot = axisSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 4;
    slot->device = device;
    slot->pov = pov;
    slot->povComponent = component;
    slot->invert = invert;
    return true;
}

bool ControlMap::addAxisMapping(int leftRightInput, int downUpInput, InputDeviceFlags device, InputDevicePOVs pov,
                                bool, bool, bool invert) {
    bool first = addAxisMapping(leftRightInput, device, pov, true, invert, false);
    bool second = addAxisMapping(downUpInput, device, pov, false, invert, false);
    return first && second;
}

bool ControlMap::_addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                                 InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary, bool keyFirst) {
    AxisMapping* slot = axisSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 5;
    slot->device = buttonDevice;
    if (keyFirst) {
        slot->firstDevice = keyDevice;
        slot->secondDevice = buttonDevice;
        slot->keyFirstPositiveKey = key;
        slot->keyFirstNegativeButton = button;
    } else {
        slot->firstDevice = buttonDevice;
        slot->secondDevice = keyDevice;
        slot->buttonFirstPositiveButton = button;
        slot->buttonFirstNegativeKey = key;
    }
    slot->invert = false;
    return true;
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                                InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) {
    return _addAxisMapping(input, buttonDevice, button, keyDevice, key, secondary, false);
}

bool ControlMap::addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key,
                                InputDeviceFlags buttonDevice, InputDeviceButtons button, bool secondary) {
    return _addAxisMapping(input, buttonDevice, button, keyDevice, key, secondary, true);
}

bool ControlMap::addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button, float repeatRate,
                                   bool secondary) {
    TriggerMapping* slot = triggerSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 2;
    slot->device = device;
    slot->button = button;
    slot->repeatRate = repeatRate;
    return true;
}

bool ControlMap::addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key, float repeatRate,
                                   bool secondary) {
    if (input == PINone) {
        // A key bound to no input is reserved: kept aside, never sampled.
        TriggerMapping reserved;
        reserved.device = device;
        reserved.key = key;
        m_reservedKeys.push_back(reserved);
        return true;
    }
    TriggerMapping* slot = triggerSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 3;
    slot->device = device;
    slot->key = key;
    slot->repeatRate = repeatRate;
    return true;
}

bool ControlMap::addTriggerMapping(AxisToAxisOptions half, int input, InputDeviceFlags device, InputDeviceAxes axis,
                                   bool secondary, float repeatRate) {
    TriggerMapping* slot = triggerSlot(input, secondary);
    if (!slot) return false;
    slot->kind = 1;
    slot->device = device;
    slot->half = half;
    slot->axis = axis;
    slot->repeatRate = repeatRate;
    return true;
}

bool ControlMap::addTriggerMapping(int first, int second, InputDeviceFlags device, InputDeviceAxes axis,
                                   bool secondary, float, float) {
    bool ok = true;
    if (first != -1) ok = addTriggerMapping(ATAOPositiveHalf, first, device, axis, secondary, 0.0f) && ok;
    if (second != -1) ok = addTriggerMapping(ATAONegativeHalf, second, device, axis, secondary, 0.0f) && ok;
    return ok;
}

void ControlMap::removeMapping(unsigned int input) {
    int key = static_cast<int>(input);
    if (m_triggers.erase(key) == 0) m_axes.erase(key);
}

void ControlMap::reset() {
    m_axes.clear();
    m_triggers.clear();
    m_reservedKeys.clear();
    m_invertMouse = false;
    m_mouseSensitivity = 1.0f;
    m_keyboardSensitivity = 0.1f;
    m_yawFactor = 1.0f;
    m_pitchFactor = 1.0f;
    std::fill(std::begin(m_axisScale), std::end(m_axisScale), 0.03f);
}

void ControlMap::reset(int input, bool first, bool second, bool secondary) {
    auto trigger = m_triggers.find(input);
    if (trigger != m_triggers.end()) {
        (secondary ? trigger->second.secondary : trigger->second.primary).reset();
        return;
    }
    auto axis = m_axes.find(input);
    if (axis == m_axes.end()) return;
    AxisMapping& slot = secondary ? axis->second.secondary : axis->second.primary;
    if (first && second) {
        slot.reset();
    } else if (first) {
        slot.positiveKey = IDKey_None;
        slot.positiveButton = IDButton_None;
    } else if (second) {
        slot.negativeKey = IDKey_None;
        slot.negativeButton = IDButton_None;
    }
    if (!slot.positiveKey && !slot.negativeKey && !slot.positiveButton && !slot.negativeButton) {
        slot.axis = IDAxis_None;
        slot.device = IDFNone;
    }
}

float ControlMap::getAxisValue(int input) const {
    auto it = m_axes.find(input);
    return it == m_axes.end() ? 0.0f : it->second.value;
}

bool ControlMap::isAxisValueAnalogue(int input) const {
    auto it = m_axes.find(input);
    return it != m_axes.end() && it->second.analogue;
}

bool ControlMap::getTriggerState(int input) const {
    auto it = m_triggers.find(input);
    return it != m_triggers.end() && it->second.state;
}

namespace {
IInputDevice* findDevice(InputDeviceFlags device) {
    return inputDeviceManager ? inputDeviceManager->getInputDevice(device) : nullptr;
}
} // namespace

float ControlMap::getTriggerSampleLatency(int input) const {
    auto it = m_triggers.find(input);
    if (it == m_triggers.end()) return 0.0f;
    const TriggerMapping& slot = it->second.primarySampled ? it->second.primary : it->second.secondary;
    if (slot.device != IDFMouse) return 0.0f;
    IInputDevice* mouse = findDevice(IDFMouse);
    return mouse ? mouse->getButtonSampleLatency(slot.button) : 0.0f;
}

void ControlMap::setAxisScale(InputDeviceAxes axis, float scale) {
    // Only IDAxis_0 to IDAxis_3 have a scale; other axes change nothing.
    if (axis >= IDAxis_0 && axis <= IDAxis_3) m_axisScale[axis] = scale;
}

float ControlMap::getAxisScale(InputDeviceAxes axis) const {
    return (axis >= IDAxis_0 && axis <= IDAxis_3) ? m_axisScale[axis] : 0.0f;
}

// ---- sampling ----

void ControlMap::update(float dt) {
    for (auto& [input, remap] : m_axes) {
        if (remap.primary.device == IDFNone) continue; // an unbound primary freezes the entry
        remap.value = resolveAxisMapping(remap.primary, dt);
        remap.analogue = remap.primary.kind == 1;
        if (remap.secondary.device != IDFNone) {
            float w = resolveAxisMapping(remap.secondary, dt); // always sampled: its ramps advance
            if (std::fabs(remap.value) < 0.0001f && std::fabs(w) > 0.0001f) {
                remap.value = w;
                remap.analogue = remap.secondary.kind == 1;
            }
        }
    }
    for (auto& [input, remap] : m_triggers) {
        if (remap.primary.device == IDFNone) continue;
        remap.state = resolveTriggerMapping(remap.primary, dt);
        remap.primarySampled = true;
        if (remap.secondary.device != IDFNone) {
            bool s2 = resolveTriggerMapping(remap.secondary, dt); // always sampled: its timers run
            remap.state = remap.state || s2;
        }
    }
}

float ControlMap::resolveAxisMapping(AxisMapping& slot, float dt) {
    IInputDevice* device = findDevice(slot.device);
    if (!device) return 0.0f;
    float value = 0.0f;
    switch (slot.kind) {
    case 1: value = axisToAxis(device, slot); break;
    case 2:
    case 3: value = buttonsToAxis(device, slot, dt); break;
    case 4: value = povToAxis(device, slot, dt); break;
    case 5:
        if (findDevice(slot.firstDevice) && findDevice(slot.secondDevice)) value = buttonsToAxis(device, slot, dt);
        break;
    default: break;
    }
    return slot.invert ? -value : value;
}

float ControlMap::axisToAxis(IInputDevice* device, AxisMapping& slot) {
    bool mouse = slot.device == IDFMouse;
    bool invertRead = m_invertMouse && mouse && slot.axis == IDAxis_1;
    if (invertRead) device->setInvertAxis(IDAxis_1, true);
    float v = device->getAxis(slot.axis, true);
    if (invertRead) device->setInvertAxis(IDAxis_1, false);
    slot.currentValue = v;
    if (mouse) {
        v *= m_mouseSensitivity;
        // Only the ratio of the factors matters: the axis of the larger one is amplified.
        if (m_yawFactor > m_pitchFactor && slot.axis == IDAxis_0) v = v * m_yawFactor / m_pitchFactor;
        if (m_pitchFactor > m_yawFactor && slot.axis == IDAxis_1) v = v * m_pitchFactor / m_yawFactor;
    }
    if (slot.options == ATAOPositiveHalf)
        v = std::max(v, 0.0f);
    else if (slot.options == ATAONegativeHalf)
        v = v > 0.0f ? 0.0f : -v;
    slot.currentValue = v;
    return v;
}

// Moves a digital axis towards +1, -1 or back to 0. A rise or fall time of 0 or less
// moves it the whole way at once.
float ControlMap::rampValue(AxisMapping& slot, bool positive, bool negative, float dt) const {
    float value = slot.currentValue;
    float rise = m_buttonRiseTime > 0.0f ? dt / m_buttonRiseTime : 2.0f;
    float fall = m_buttonFallTime > 0.0f ? dt / m_buttonFallTime : 2.0f;
    if (positive)
        value = std::min(value + rise, 1.0f);
    else if (negative)
        value = std::max(value - rise, -1.0f);
    else {
        float magnitude = std::max(std::fabs(value) - fall, 0.0f);
        value = value < 0.0f ? -magnitude : (value > 0.0f ? magnitude : 0.0f);
    }
    slot.currentValue = value;
    return value;
}

float ControlMap::buttonsToAxis(IInputDevice* device, AxisMapping& slot, float dt) {
    bool positive = false;
    bool negative = false;
    if (slot.kind == 5) {
        if (slot.firstDevice == IDFKeyboard) {
            IInputDevice* keyboard = findDevice(slot.firstDevice);
            positive = keyboard && keyboard->isKeyDown(static_cast<unsigned char>(slot.keyFirstPositiveKey));
        } else {
            positive = device->isButtonDown(slot.buttonFirstPositiveButton);
        }
        if (slot.secondDevice == IDFKeyboard) {
            IInputDevice* keyboard = findDevice(slot.secondDevice);
            negative = keyboard && keyboard->isKeyDown(static_cast<unsigned char>(slot.buttonFirstNegativeKey));
        } else {
            negative = device->isButtonDown(slot.keyFirstNegativeButton);
        }
    } else if (device->getType() == IDTKeyboard) {
        positive = device->isKeyDown(static_cast<unsigned char>(slot.positiveKey));
        negative = device->isKeyDown(static_cast<unsigned char>(slot.negativeKey));
    } else {
        positive = device->isButtonDown(slot.positiveButton);
        negative = device->isButtonDown(slot.negativeButton);
    }
    return rampValue(slot, positive, negative, dt);
}

float ControlMap::povToAxis(IInputDevice* device, AxisMapping& slot, float dt) {
    int angle = device->getPOV(slot.pov);
    bool positive = false;
    bool negative = false;
    if (angle != -1) {
        float radians = static_cast<float>(angle) / 100.0f * 0.017453292f;
        if (slot.povComponent) {
            float s = std::sin(radians);
            positive = s > 0.001f;
            negative = s < -0.001f;
        } else {
            float c = std::cos(radians);
            positive = c < -0.001f;
            negative = c > 0.001f;
        }
    }
    return rampValue(slot, positive, negative, dt);
}

bool ControlMap::resolveTriggerMapping(TriggerMapping& slot, float dt) {
    IInputDevice* device = findDevice(slot.device);
    if (!device) return false;
    switch (slot.kind) {
    case 1: {
        IBase* advanced = device->queryInterface(IID_IAdvancedInputDevice);
        return advanced && axisToTrigger(static_cast<IAdvancedInputDevice*>(advanced), slot);
    }
    case 2:
    case 3: return buttonsToTrigger(device, slot, dt);
    default: return false;
    }
}

bool ControlMap::buttonsToTrigger(IInputDevice* device, TriggerMapping& slot, float dt) {
    bool keyboard = device->getType() == IDTKeyboard;
    bool down = keyboard ? device->isKeyDown(static_cast<unsigned char>(slot.key)) : device->isButtonDown(slot.button);
    bool pressed =
        keyboard ? device->isKeyPressed(static_cast<unsigned char>(slot.key)) : device->isButtonPressed(slot.button);
    float r = slot.repeatRate;
    if (r <= 0.0f) return down;          // push and hold
    if (r >= CMNonRepetive) return pressed; // once per press
    bool result = false;
    if (r >= CMDoubleTap) {
        if (slot.latched) {
            result = down;
        } else if (pressed) {
            double window = keyboard ? m_doubleTapTime : 0.1;
            result = slot.timer <= window;
            slot.timer = 0.0;
        }
        slot.latched = result;
        slot.timer += dt;
    } else { // auto-repeat every r seconds while held
        if (down && (slot.timer <= 0.0 || pressed)) {
            result = true;
            slot.timer = r;
        }
        slot.latched = result;
        slot.timer -= dt;
    }
    return result;
}

bool ControlMap::axisToTrigger(IInputDevice* device, TriggerMapping& slot) {
    if (slot.repeatRate > 0.0f) return false;
    switch (device->getType()) {
    case IDTMouse: {
        float v = device->getAxis(slot.axis, true);
        if (m_invertMouse && slot.axis == IDAxis_1) v = -v;
        return slot.half == ATAONegativeHalf ? v < 0.0f : v > 0.0f;
    }
    case IDTGameController: return device->isButtonDown(slot.button);
    case IDTKeyboard: return device->isKeyDown(static_cast<unsigned char>(slot.key));
    default: return false;
    }
}

// ---- queries over the bindings ----

bool ControlMap::findDuplicate(InputDeviceFlags& device, InputDeviceAxes& axis, InputDeviceButtons& button,
                               InputDeviceKeys& key, DuplicateKeyVector& hits) {
    if (device == IDFKeyboard)
        for (const TriggerMapping& reserved : m_reservedKeys)
            if (reserved.key == key) return true;

    std::size_t before = hits.size();
    auto hit = [&](int input, bool negative, bool secondary) {
        hits.inputs.push_back(input);
        hits.negative.push_back(negative);
        hits.secondary.push_back(secondary);
    };
    for (const auto& [input, remap] : m_axes) {
        for (int s = 0; s < 2; ++s) {
            const AxisMapping& slot = s ? remap.secondary : remap.primary;
            if (slot.device == IDFNone) continue;
            if (slot.device == IDFKeyboard) {
                if (key) {
                    if (key == slot.positiveKey) hit(input, false, s);
                    if (key == slot.negativeKey) hit(input, true, s);
                }
            } else if (slot.device == device) {
                if (axis != IDAxis_None && axis == slot.axis) {
                    hit(input, false, s);
                } else if (button) {
                    if (button == slot.positiveButton) hit(input, false, s);
                    if (button == slot.negativeButton) hit(input, true, s);
                }
            }
        }
    }
    for (const auto& [input, remap] : m_triggers) {
        for (int s = 0; s < 2; ++s) {
            const TriggerMapping& slot = s ? remap.secondary : remap.primary;
            if (slot.device == IDFNone) continue;
            if (slot.device == IDFKeyboard) {
                // Double-tap bindings never conflict.
                if (key && key == slot.key && slot.repeatRate != CMDoubleTap) hit(input, false, s);
            } else if (slot.device == device) {
                if (slot.kind == 1) {
                    if (axis != IDAxis_None && axis == slot.axis) hit(input, false, s);
                } else if (button && button == slot.button) {
                    hit(input, false, s);
                }
            }
        }
    }
    return hits.size() > before;
}

bool ControlMap::getInputMappedToMouseButton(bool left, PlayerInputMap& input) {
    InputDeviceButtons button = left ? IDButton_0 : IDButton_1;
    for (const auto& [number, remap] : m_axes)
        for (const AxisMapping* slot : {&remap.primary, &remap.secondary})
            if (slot->device == IDFMouse && (slot->positiveButton == button || slot->negativeButton == button)) {
                input = static_cast<PlayerInputMap>(number);
                return true;
            }
    for (const auto& [number, remap] : m_triggers)
        for (const TriggerMapping* slot : {&remap.primary, &remap.secondary})
            if (slot->device == IDFMouse && slot->button == button) {
                input = static_cast<PlayerInputMap>(number);
                return true;
            }
    return false;
}

// ---- the control-map file format ----

namespace {

// "c_" and the input's name: a console constant holding the input's number. A number
// without a name is written as the number itself, so that the line reads back.
std::string inputWord(int input, bool playerInputs) {
    const char* name = playerInputs ? getInputName(static_cast<PlayerInputMap>(input))
                                    : getInputName(static_cast<GameInputMap>(input));
    return name ? std::string("c_") + name : std::to_string(input);
}

} // namespace

void ControlMap::save(std::ostream& out, bool playerInputs) {
    if (m_axes.empty() && m_triggers.empty()) return;

    out << "ControlMap.create " << m_name << "\n";
    for (const auto& [input, remap] : m_axes) {
        for (int s = 0; s < 2; ++s) {
            const AxisMapping& slot = s ? remap.secondary : remap.primary;
            if (slot.device == IDFNone) continue;
            if (slot.device == IDFKeyboard)
                out << "ControlMap.addKeysToAxisMapping " << inputWord(input, playerInputs) << ' ' << slot.device << ' '
                    << slot.positiveKey << ' ' << slot.negativeKey << ' ' << s << "\n";
            else if (slot.kind == 1)
                out << "ControlMap.addAxisToAxisMapping " << inputWord(input, playerInputs) << ' ' << slot.device << ' '
                    << slot.axis << ' ' << (slot.invert ? 1 : 0) << ' ' << s << "\n";
            else if (slot.kind == 2)
                out << "ControlMap.addButtonsToAxisMapping " << inputWord(input, playerInputs) << ' ' << slot.device
                    << ' ' << slot.positiveButton << ' ' << slot.negativeButton << ' ' << s << "\n";
        }
    }
    for (const auto& [input, remap] : m_triggers) {
        double repeat = controlMapManager ? controlMapManager->getRepeatRate(input, playerInputs)
                                          : getDefaultRepeatRate(input, playerInputs);
        for (int s = 0; s < 2; ++s) {
            const TriggerMapping& slot = s ? remap.secondary : remap.primary;
            if (slot.device == IDFNone) continue;
            if (slot.repeatRate == CMDoubleTap) repeat = CMDoubleTap;
            std::string word = inputWord(input, playerInputs);
            if (slot.device == IDFKeyboard) {
                out << "ControlMap.addKeyToTriggerMapping " << word << ' ' << slot.device << ' ' << slot.key << ' '
                    << repeat << ' ' << s << "\n";
            } else if (slot.kind == 1) {
                if (slot.half == ATAOPositiveHalf)
                    out << "ControlMap.addAxisToTriggerMapping " << word << " -1 " << slot.device << ' ' << slot.axis
                        << ' ' << s << "\n";
                else if (slot.half == ATAONegativeHalf)
                    out << "ControlMap.addAxisToTriggerMapping -1 " << word << ' ' << slot.device << ' ' << slot.axis
                        << ' ' << s << "\n";
            } else if (slot.kind == 2) {
                out << "ControlMap.addButtonToTriggerMapping " << word << ' ' << slot.device << ' ' << slot.button << ' '
                    << repeat << ' ' << s << "\n";
            }
        }
    }
    for (const TriggerMapping& reserved : m_reservedKeys)
        out << "ControlMap.addKeyToTriggerMapping c_PINone " << reserved.device << ' ' << reserved.key << " 0 0\n";

    if (m_invertMouse) out << "ControlMap.invertMouse 1\n";
    if (m_mouseSensitivity != 1.0f) out << "ControlMap.mouseSensitivity " << double(m_mouseSensitivity) << "\n";
    if (m_keyboardSensitivity != 0.1f) out << "ControlMap.keyboardSensitivity " << double(m_keyboardSensitivity) << "\n";
    if (m_yawFactor != 1.0f) out << "ControlMap.setYawFactor " << double(m_yawFactor) << "\n";
    if (m_pitchFactor != 1.0f) out << "ControlMap.setPitchFactor " << double(m_pitchFactor) << "\n";
    for (int i = 0; i < 4; ++i)
        if (m_axisScale[i] != 0.03f)
            out << "ControlMap.setAxisScale " << static_cast<InputDeviceAxes>(i) << ' ' << double(m_axisScale[i]) << "\n";
    out << "\n";
}

void ControlMap::dump(bool playerInputs) {
    // Rendered and dropped: nothing is printed or stored.
    std::ostringstream text;
    save(text, playerInputs);
}

} // namespace kelo::ruv::io
