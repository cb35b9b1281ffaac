#pragma once
// Sprint stamina: a reserve from 0 to 1 that drains while sprinting and recovers otherwise,
// with a least reserve needed to start. The owner feeds it one request per tick from its
// template messages (42 starts or continues, 41 only continues) and runs its update once
// per tick; a sprint lasts only while the requests keep coming.
#include "Scene/Object/IObject.h"

namespace kelo::ruv {

class SprintState {
public:
    SprintState() { reset(); }

    // Back to not sprinting; the stamina stays.
    void reset() {
        m_requested = false;
        m_sprinting = false;
    }
    void setConstants(float dissipationTime, float recoverTime, float sprintLimit) {
        m_dissipationTime = dissipationTime;
        m_recoverTime = recoverTime;
        m_sprintLimit = sprintLimit;
    }
    // Stored as given; the next recovery caps it at 1.
    void setStamina(float stamina) { m_stamina = stamina; }
    float getStamina() const { return m_stamina; }
    void setDissipationFactor(float factor) { m_dissipationFactor = factor; }
    float getDissipationFactor() const { return m_dissipationFactor; }
    bool getIsSprinting() const { return m_sprinting; }
    void setIsSprinting(bool on) { m_sprinting = on; }
    bool getRequested() const { return m_requested; }

    // A request: keepOnly (message 41) continues a running sprint but never starts one.
    void handleTMSprint(bool keepOnly) {
        if (!keepOnly || m_sprinting) m_requested = true;
    }
    // One tick: 42 when sprinting starts, 43 when it stops, 71 otherwise.
    world::TemplateMessage handleUpdate(bool blocked, float dt);

private:
    float m_dissipationTime = 0.0f; // seconds to drain a full reserve
    float m_recoverTime = 0.0f;     // seconds to refill an empty one
    float m_sprintLimit = 0.0f;
    float m_dissipationFactor = 1.0f;
    float m_stamina = 1.0f;
    bool m_requested = false;
    bool m_sprinting = false;
};

} // namespace kelo::ruv
