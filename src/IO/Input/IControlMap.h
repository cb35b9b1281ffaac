#pragma once
// A control map binds device inputs (keys, buttons, axes, POV hats) to numbered inputs
// of the game: axis inputs with a value in [-1, 1] and trigger inputs with a state. The
// numbers are player-input or game-input numbers; the map stores plain ints.
#include <iosfwd>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "IO/Input/Input.h"
#include "IO/Input/InputDeviceTypes.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_IControlMap = 0xa4ee47fc;
constexpr unsigned int CID_ControlMap = 0xc4cd20fb;

// Trigger repeat rates (seconds) that select a trigger's mode.
constexpr float CMPushAndHold = 0.0f;   // on while held
constexpr float CMDoubleTap = 1000.0f;  // on when pressed twice within the double-tap time
constexpr float CMNonRepetive = 10000.0f; // on once per press
constexpr float CMMinFallTime = 0.001f;

// Which part of an axis drives an input.
enum AxisToAxisOptions : std::int32_t {
    ATAOWholeAxis = 0,
    ATAOPositiveHalf = 1,
    ATAONegativeHalf = 2,
};

// Bindings found by findDuplicate: one entry per hit in each sequence.
struct DuplicateKeyVector {
    std::vector<int> inputs;
    std::vector<bool> negative;  // the negative input of a two-input axis binding
    std::vector<bool> secondary; // the secondary slot
    std::size_t size() const { return inputs.size(); }
};

class IControlMap : public IBase {
public:
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual int getID() const = 0;
    virtual void setID(int id) = 0;
    virtual bool axisExists(int input) const = 0;
    virtual bool triggerExists(int input) const = 0;

    // Positive half of the axis to the first input, negative half to the second.
    virtual bool addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device, InputDeviceAxes axis,
                                bool invert, bool secondary) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                                bool secondary) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive,
                                InputDeviceButtons negative, bool secondary) = 0;
    virtual bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive,
                                InputDeviceKeys negative, bool secondary) = 0;
    // Left/right of the POV to the first input, down/up to the second.
    virtual bool addAxisMapping(int leftRightInput, int downUpInput, InputDeviceFlags device, InputDevicePOVs pov,
                                bool unused1, bool unused2, bool invert) = 0;
    // A button drives the input towards +1, a key towards -1.
    virtual bool addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                                InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) = 0;
    // A key drives the input towards +1, a button towards -1.
    virtual bool addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key,
                                InputDeviceFlags buttonDevice, InputDeviceButtons button, bool secondary) = 0;
    virtual bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button, float repeatRate,
                                   bool secondary) = 0;
    virtual bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key, float repeatRate,
                                   bool secondary) = 0;
    // The positive half of the axis fires `first`, the negative half `second`; -1 leaves a half unbound.
    virtual bool addTriggerMapping(int first, int second, InputDeviceFlags device, InputDeviceAxes axis,
                                   bool secondary, float unused1, float unused2) = 0;
    virtual void removeMapping(unsigned int input) = 0;
    virtual void reset() = 0;
    virtual void reset(int input, bool first, bool second, bool secondary) = 0;

    virtual void setButtonRiseTime(float seconds) = 0;
    virtual float getButtonRiseTime() const = 0;
    virtual void setButtonFallTime(float seconds) = 0;
    virtual float getButtonFallTime() const = 0;
    virtual void setDoubleTapTime(float seconds) = 0;
    virtual float getDoubleTapTime() const = 0;

    virtual float getAxisValue(int input) const = 0;
    virtual bool isAxisValueAnalogue(int input) const = 0;
    virtual bool getTriggerState(int input) const = 0;
    virtual float getTriggerSampleLatency(int input) const = 0;
    virtual bool validate() = 0;
    virtual void update(float dt) = 0;

    virtual void setInvertMouse(bool invert) = 0;
    virtual bool getInvertMouse() const = 0;
    virtual void setMouseSensitivity(float value) = 0;
    virtual float getMouseSensitivity() const = 0;
    virtual void setKeyboardSensitivity(float value) = 0;
    virtual float getKeyboardSensitivity() const = 0;
    virtual void setAxisScale(InputDeviceAxes axis, float scale) = 0;
    virtual float getAxisScale(InputDeviceAxes axis) const = 0;
    virtual void setYawFactor(float factor) = 0;
    virtual void setPitchFactor(float factor) = 0;
    virtual float getYawFactor() const = 0;
    virtual float getPitchFactor() const = 0;

    // Writes the map as "ControlMap." console lines; playerInputs selects the input names.
    virtual void save(std::ostream& out, bool playerInputs) = 0;
    virtual void dump(bool playerInputs) = 0;
    virtual bool findDuplicate(InputDeviceFlags& device, InputDeviceAxes& axis, InputDeviceButtons& button,
                               InputDeviceKeys& key, DuplicateKeyVector& hits) = 0;
    virtual bool getInputMappedToMouseButton(bool left, PlayerInputMap& input) = 0;
};

} // namespace kelo::ruv::io
