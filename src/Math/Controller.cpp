#include "Math/Controller.h"

#include <cmath>

namespace kelo::ruv {

void PController::init(const float* target, float gain) {
    m_target = target;
    m_gain = gain;
    m_current = target ? *target : 0.0f;
}

void PController::update(int ticks) {
    if (!m_target) return;
    const float diff = *m_target - m_current;
    if (std::fabs(diff) < 0.00001f) return;
    const float step = static_cast<float>(ticks) * diff * m_gain;
    if (diff > 0.0f) m_current += step < diff ? step : diff;
    else if (diff < 0.0f) m_current += step > diff ? step : diff;
    if (std::fabs(m_current) < 0.0001f) m_current = 0.0f;
}

float smooth_in_out(float current, float target, float* velocity, float smoothTime, float dt) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    if (std::fabs(change) < 0.0001f) change = 0.0f;
    const float v = velocity ? *velocity : 0.0f;
    const float temp = (v + omega * change) * dt;
    float nv = (v - omega * temp) * k;
    if (std::fabs(nv) < 0.0001f) nv = 0.0f;
    if (velocity) *velocity = nv;
    return target + (change + temp) * k;
}

} // namespace kelo::ruv
