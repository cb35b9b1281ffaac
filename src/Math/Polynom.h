#pragma once
// A polynomial with float coefficients in ascending powers (element 0 is the constant
// term). Copies are deep. findRoots solves degrees 1 to 3 in closed form.
#include <vector>

namespace kelo::ruv {

class Polynom {
public:
    Polynom() = default;
    explicit Polynom(std::vector<float> coefficients) : m_coefficients(std::move(coefficients)) {}
    Polynom(std::initializer_list<float> coefficients) : m_coefficients(coefficients) {}

    // Length less one: a polynomial with no coefficient has degree -1.
    int getDegree() const { return static_cast<int>(m_coefficients.size()) - 1; }
    const std::vector<float>& getCoefficients() const { return m_coefficients; }
    std::vector<float>& getCoefficients() { return m_coefficients; }

    // Horner's rule; 0 for an empty polynomial.
    float evaluate(float x) const;
    Polynom& operator+=(const Polynom& other);
    Polynom& operator*=(const Polynom& other);
    // Appends the real roots to out (which is not cleared). Top coefficients that are
    // exactly 0 lower the degree first; degree 0 has no root.
    void findRoots(std::vector<float>& out) const;

private:
    std::vector<float> m_coefficients;
};

} // namespace kelo::ruv
