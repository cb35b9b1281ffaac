#pragma once
// Value-following helpers of vehicles and sounds.
namespace kelo::ruv {

// Moves a value towards a target it watches through a pointer, a fixed fraction (gain)
// of the remaining difference per simulation tick.
class PController {
public:
    PController() { init(nullptr, 0.0f); }
    PController(const float* target, float gain) { init(target, gain); }

    // Stores both; current = the target's value, or 0 without a target.
    void init(const float* target, float gain);
    // Advances current by the given number of ticks; lands exactly on the target when
    // gain * ticks >= 1, does nothing while the difference is below 0.00001, and zeroes a
    // result below 0.0001 in magnitude.
    void update(int ticks);

    const float* getTarget() const { return m_target; }
    float getCurrent() const { return m_current; }
    void setCurrent(float v) { m_current = v; }
    float getGain() const { return m_gain; }
    void setGain(float g) { m_gain = g; }

private:
    const float* m_target = nullptr; // owned elsewhere; only read
    float m_current = 0.0f;
    float m_gain = 0.0f;
};

// Critically damped ease-in/ease-out towards target over smoothTime seconds; returns the
// new value and updates the velocity the caller keeps between calls. smoothTime must be
// positive (0 gives a non-finite result).
float smooth_in_out(float current, float target, float* velocity, float smoothTime, float dt);

} // namespace kelo::ruv
