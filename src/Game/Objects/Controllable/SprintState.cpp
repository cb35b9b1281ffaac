#include "Game/Objects/Controllable/SprintState.h"

#include <cmath>

namespace kelo::ruv {

world::TemplateMessage SprintState::handleUpdate(bool blocked, float dt) {
    constexpr world::TemplateMessage started = world::TemplateMessage(42), stopped = world::TemplateMessage(43),
                                     none = world::TemplateMessage(71);
    // A time or factor that is not finite would make the stamina NaN for good.
    if (!std::isfinite(dt)) dt = 0.0f;
    blocked = blocked || !(m_dissipationTime > 1.1920929e-7f);
    world::TemplateMessage result = none;
    if (m_sprinting) {
        m_stamina -= dt * m_dissipationFactor / m_dissipationTime;
        if (!(m_stamina > 0.0f)) m_stamina = 0.0f;
        if (!m_requested || m_stamina <= 0.0f || blocked) {
            m_sprinting = false;
            result = stopped;
        }
    } else {
        if (m_recoverTime > 0.0f) {
            m_stamina += dt / m_recoverTime;
            if (m_stamina > 1.0f) m_stamina = 1.0f;
        } else {
            m_stamina = 1.0f;
        }
        if (m_requested && m_stamina >= m_sprintLimit && !blocked) {
            m_sprinting = true;
            result = started;
        }
    }
    m_requested = false;
    return result;
}

} // namespace kelo::ruv
