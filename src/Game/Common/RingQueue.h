#pragma once
// A first-in first-out queue over a ring of slots that only grows: once warm, pushing and
// popping allocate nothing (the stream managers run it for every event of every packet).
#include <cstddef>
#include <utility>
#include <vector>

namespace kelo::ruv {

template <class T>
class RingQueue {
public:
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    T& front() { return m_slots[m_head]; }
    T& back() { return m_slots[(m_head + m_size - 1) & (m_slots.size() - 1)]; }
    T& operator[](std::size_t i) { return m_slots[(m_head + i) & (m_slots.size() - 1)]; }

    void push_back(T value) {
        if (m_size == m_slots.size()) grow();
        m_slots[(m_head + m_size) & (m_slots.size() - 1)] = std::move(value);
        ++m_size;
    }
    // The front slot's value is moved out; the slot keeps a moved-from value (a vector
    // keeps nothing, a pointer stays as it was), which the next push overwrites.
    T pop_front() {
        T v = std::move(m_slots[m_head]);
        m_head = (m_head + 1) & (m_slots.size() - 1);
        --m_size;
        return v;
    }
    void clear() {
        while (m_size) pop_front();
        m_head = 0;
    }

private:
    void grow() {
        std::vector<T> next(m_slots.empty() ? 16 : m_slots.size() * 2);
        for (std::size_t i = 0; i < m_size; ++i) next[i] = std::move((*this)[i]);
        m_slots.swap(next);
        m_head = 0;
    }

    std::vector<T> m_slots; // a power of two in size
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

} // namespace kelo::ruv
