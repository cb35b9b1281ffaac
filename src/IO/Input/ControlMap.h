#pragma once
// The standard control map: axis and trigger bindings per input, each with a primary and
// a secondary slot, sampled from the input devices once per input tick.
#include <list>
#include <map>

#include "IO/Input/IControlMap.h"

namespace kelo::ruv::io {

class IInputDevice;

class ControlMap : public IControlMap {
    KZR_IMPLEMENT_REFCOUNT
public:
    // One slot of an axis binding. kind: 0 none, 1 axis to axis, 2 buttons to axis,
    // 3 keys to axis, 4 POV to axis, 5 button and key to axis.
    struct AxisMapping {
        InputDeviceFlags device = IDFNone;
        int kind = 0;
        AxisToAxisOptions options = ATAOWholeAxis;
        InputDeviceAxes axis = IDAxis_0;
        InputDeviceButtons positiveButton = IDButton_None;
        InputDeviceButtons negativeButton = IDButton_None;
        InputDeviceKeys positiveKey = IDKey_None;
        InputDeviceKeys negativeKey = IDKey_None;
        InputDevicePOVs pov = IDPOV_0;
        bool povComponent = false; // true: sine (left/right), false: minus cosine (down positive)
        InputDeviceFlags firstDevice = IDFNone;
        InputDeviceFlags secondDevice = IDFNone;
        InputDeviceButtons buttonFirstPositiveButton = IDButton_None;
        InputDeviceKeys buttonFirstNegativeKey = IDKey_None;
        InputDeviceKeys keyFirstPositiveKey = IDKey_None;
        InputDeviceButtons keyFirstNegativeButton = IDButton_None;
        float currentValue = 0.0f;
        bool invert = false;
        void reset() { *this = AxisMapping(); }
    };
    struct AxisRemap {
        AxisMapping primary;
        AxisMapping secondary;
        bool analogue = false;
        float value = 0.0f;
    };
    // One slot of a trigger binding. kind: 0 none, 1 axis to trigger, 2 button, 3 key.
    struct TriggerMapping {
        InputDeviceFlags device = IDFNone;
        int kind = 0;
        InputDeviceButtons button = IDButton_None;
        InputDeviceKeys key = IDKey_None;
        AxisToAxisOptions half = ATAOWholeAxis;
        InputDeviceAxes axis = IDAxis_0;
        bool latched = false;
        double timer = 0.0;
        float repeatRate = CMNonRepetive;
        void reset() { *this = TriggerMapping(); }
    };
    struct TriggerRemap {
        TriggerMapping primary;
        TriggerMapping secondary;
        bool state = false;
        bool primarySampled = false;
    };

    ControlMap() = default;
    ~ControlMap() override = default;
    // Copies bindings and settings; name and id stay.
    ControlMap& operator=(const ControlMap& other);

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;

    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    int getID() const override { return m_id; }
    void setID(int id) override { m_id = id; }
    bool axisExists(int input) const override { return m_axes.count(input) != 0; }
    bool triggerExists(int input) const override { return m_triggers.count(input) != 0; }

    bool addAxisMapping(int positiveInput, int negativeInput, InputDeviceFlags device, InputDeviceAxes axis,
                        bool invert, bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                        bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceButtons positive, InputDeviceButtons negative,
                        bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags device, InputDeviceKeys positive, InputDeviceKeys negative,
                        bool secondary) override;
    bool addAxisMapping(int leftRightInput, int downUpInput, InputDeviceFlags device, InputDevicePOVs pov,
                        bool unused1, bool unused2, bool invert) override;
    bool addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                        InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) override;
    bool addAxisMapping(int input, InputDeviceFlags keyDevice, InputDeviceKeys key, InputDeviceFlags buttonDevice,
                        InputDeviceButtons button, bool secondary) override;
    bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceButtons button, float repeatRate,
                           bool secondary) override;
    bool addTriggerMapping(int input, InputDeviceFlags device, InputDeviceKeys key, float repeatRate,
                           bool secondary) override;
    bool addTriggerMapping(int first, int second, InputDeviceFlags device, InputDeviceAxes axis, bool secondary,
                           float unused1, float unused2) override;
    void removeMapping(unsigned int input) override;
    void reset() override;
    void reset(int input, bool first, bool second, bool secondary) override;

    void setButtonRiseTime(float seconds) override { m_buttonRiseTime = seconds; }
    float getButtonRiseTime() const override { return m_buttonRiseTime; }
    void setButtonFallTime(float seconds) override { m_buttonFallTime = seconds; }
    float getButtonFallTime() const override { return m_buttonFallTime; }
    void setDoubleTapTime(float seconds) override { m_doubleTapTime = seconds; }
    float getDoubleTapTime() const override { return m_doubleTapTime; }

    float getAxisValue(int input) const override;
    bool isAxisValueAnalogue(int input) const override;
    bool getTriggerState(int input) const override;
    float getTriggerSampleLatency(int input) const override;
    bool validate() override { return true; }
    void update(float dt) override;

    void setInvertMouse(bool invert) override { m_invertMouse = invert; }
    bool getInvertMouse() const override { return m_invertMouse; }
    void setMouseSensitivity(float value) override { m_mouseSensitivity = value; }
    float getMouseSensitivity() const override { return m_mouseSensitivity; }
    void setKeyboardSensitivity(float value) override { m_keyboardSensitivity = value; }
    float getKeyboardSensitivity() const override { return m_keyboardSensitivity; }
    void setAxisScale(InputDeviceAxes axis, float scale) override;
    float getAxisScale(InputDeviceAxes axis) const override;
    void setYawFactor(float factor) override { m_yawFactor = factor; }
    void setPitchFactor(float factor) override { m_pitchFactor = factor; }
    float getYawFactor() const override { return m_yawFactor; }
    float getPitchFactor() const override { return m_pitchFactor; }

    void save(std::ostream& out, bool playerInputs) override;
    void dump(bool playerInputs) override;
    bool findDuplicate(InputDeviceFlags& device, InputDeviceAxes& axis, InputDeviceButtons& button,
                       InputDeviceKeys& key, DuplicateKeyVector& hits) override;
    bool getInputMappedToMouseButton(bool left, PlayerInputMap& input) override;

    // Workers of the add operations.
    bool addAxisMapping(AxisToAxisOptions options, int input, InputDeviceFlags device, InputDeviceAxes axis,
                        bool invert, bool secondary);
    bool addAxisMapping(int input, InputDeviceFlags device, InputDevicePOVs pov, bool component, bool invert,
                        bool secondary);
    bool _addAxisMapping(int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                         InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary, bool keyFirst);
    bool addTriggerMapping(AxisToAxisOptions half, int input, InputDeviceFlags device, InputDeviceAxes axis,
                           bool secondary, float repeatRate);

    // Read access for tests and the file writer.
    const std::map<int, AxisRemap>& getAxisRemaps() const { return m_axes; }
    const std::map<int, TriggerRemap>& getTriggerRemaps() const { return m_triggers; }
    const std::list<TriggerMapping>& getReservedKeys() const { return m_reservedKeys; }

private:
    AxisMapping* axisSlot(int input, bool secondary);
    TriggerMapping* triggerSlot(int input, bool secondary);

    float resolveAxisMapping(AxisMapping& slot, float dt);
    bool resolveTriggerMapping(TriggerMapping& slot, float dt);
    float axisToAxis(IInputDevice* device, AxisMapping& slot);
    float buttonsToAxis(IInputDevice* device, AxisMapping& slot, float dt);
    float povToAxis(IInputDevice* device, AxisMapping& slot, float dt);
    float rampValue(AxisMapping& slot, bool positive, bool negative, float dt) const;
    bool buttonsToTrigger(IInputDevice* device, TriggerMapping& slot, float dt);
    bool axisToTrigger(IInputDevice* device, TriggerMapping& slot);

    std::string m_name;
    int m_id = 0;
    std::map<int, AxisRemap> m_axes;
    std::map<int, TriggerRemap> m_triggers;
    float m_buttonRiseTime = 0.001f;
    float m_buttonFallTime = 0.001f;
    float m_doubleTapTime = 0.2f;
    bool m_invertMouse = false;
    float m_mouseSensitivity = 1.0f;
    float m_keyboardSensitivity = 0.1f;
    float m_axisScale[4] = {0.03f, 0.03f, 0.03f, 0.03f};
    float m_yawFactor = 1.0f;
    float m_pitchFactor = 1.0f;
    std::list<TriggerMapping> m_reservedKeys; // keys bound to input 64
};

} // namespace kelo::ruv::io
