#include "Math/Polynom.h"

#include <cmath>
#include <complex>

#include "Core/Debug.h"

namespace kelo::ruv {

float Polynom::evaluate(float x) const {
    const std::size_t n = m_coefficients.size();
    if (n == 0) return 0.0f;
    float v = m_coefficients[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) v = v * x + m_coefficients[i];
    return v;
}

Polynom& Polynom::operator+=(const Polynom& other) {
    if (other.m_coefficients.size() > m_coefficients.size()) m_coefficients.resize(other.m_coefficients.size(), 0.0f);
    for (std::size_t i = 0; i < other.m_coefficients.size(); ++i) m_coefficients[i] += other.m_coefficients[i];
    return *this;
}

Polynom& Polynom::operator*=(const Polynom& other) {
    const std::size_t m = m_coefficients.size();
    const std::size_t n = other.m_coefficients.size();
    if (m == 0 || n == 0) {
        m_coefficients.clear();
        return *this;
    }
    std::vector<float> product(m + n - 1, 0.0f);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) product[i + j] += m_coefficients[i] * other.m_coefficients[j];
    m_coefficients.swap(product);
    return *this;
}

namespace {

// Real cube root with the sign of the value, as |v|^(1/3).
float signedCubeRoot(float v) {
    const float r = std::pow(std::fabs(v), 0.33333334f);
    return v < 0.0f ? -r : r;
}

std::complex<float> complexCubeRoot(const std::complex<float>& v) {
    if (v.real() >= 0.0f) return std::pow(v, 0.33333334f);
    return -std::pow(-v, 0.33333334f);
}

} // namespace

void Polynom::findRoots(std::vector<float>& out) const {
    int degree = getDegree();
    while (degree > 0 && m_coefficients[degree] == 0.0f) --degree;
    if (degree <= 0) return;
    const std::vector<float>& c = m_coefficients;
    if (degree == 1) {
        out.push_back(-c[0] / c[1]);
        return;
    }
    if (degree == 2) {
        const float disc = c[1] * c[1] - 4.0f * c[2] * c[0];
        if (disc < 0.0f) return;
        if (disc >= 1e-05f) {
            const float s = std::sqrt(disc);
            out.push_back((-c[1] - s) / (2.0f * c[2]));
            out.push_back((s - c[1]) / (2.0f * c[2]));
        } else {
            out.push_back(-c[1] / (2.0f * c[2]));
        }
        return;
    }
    if (degree == 3) {
        // x = y + shift removes the square term: y^3 + P y + Q.
        const float shift = -c[2] / (3.0f * c[3]);
        Polynom result{c[0]};
        Polynom power{1.0f};
        const Polynom s{shift, 1.0f};
        for (int i = 1; i <= 3; ++i) {
            power *= s;
            Polynom term = power;
            for (float& k : term.m_coefficients) k *= c[i];
            result += term;
        }
        const float top = result.m_coefficients[3];
        const float P = result.m_coefficients[1] / top;
        const float Q = result.m_coefficients[0] / top;
        const float halfQ = Q / 2.0f;
        const float thirdP = P / 3.0f;
        const float disc = halfQ * halfQ + thirdP * thirdP * thirdP;
        if (disc > 1e-10f) {
            const float s = std::sqrt(disc);
            out.push_back(signedCubeRoot(-halfQ + s) + signedCubeRoot(-halfQ - s) + shift);
            return;
        }
        const std::complex<float> w = std::sqrt(std::complex<float>(disc, 0.0f));
        const std::complex<float> alpha = complexCubeRoot(-halfQ + w);
        const std::complex<float> beta = complexCubeRoot(-halfQ - w);
        const std::complex<float> sigma = alpha + beta;
        const std::complex<float> delta = alpha - beta;
        const std::complex<float> i(0.0f, 1.0f);
        const float h = std::sqrt(3.0f) / 2.0f;
        const std::complex<float> y2 = -sigma / 2.0f - i * h * delta;
        const std::complex<float> y3 = -sigma / 2.0f + i * h * delta;
        out.push_back(sigma.real() + shift);
        out.push_back(y2.real() + shift);
        out.push_back(y3.real() + shift);
        return;
    }
    ::kelo::ruv::Debug(DT_Error, "Math/Polynom", 256, "") << "Polynom::findRoots() unhandled polynom degree";
}

} // namespace kelo::ruv
