#pragma once
// Records the Debug messages of the given types while the object lives (the callbacks in
// place before come back after), so tests can check the texts a component logs.
#include <string>
#include <vector>

#include "Core/Debug.h"

namespace kzrtest {

class LogCapture {
public:
    struct Line {
        kelo::ruv::DebugType type;
        std::string text;
    };

    LogCapture() {
        for (int t = 0; t < kelo::ruv::DebugTypeCount; ++t) {
            m_previous[t] = kelo::ruv::zqGlobal_callback[t];
            m_previousData[t] = kelo::ruv::zqGlobal_callbackData[t];
            kelo::ruv::setDebugCallback(kelo::ruv::DebugType(t), &record, this);
        }
    }
    ~LogCapture() {
        for (int t = 0; t < kelo::ruv::DebugTypeCount; ++t)
            kelo::ruv::setDebugCallback(kelo::ruv::DebugType(t), m_previous[t], m_previousData[t]);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // True when some message of the type contains the text.
    bool contains(kelo::ruv::DebugType type, const std::string& text) const {
        for (const Line& l : m_lines)
            if (l.type == type && l.text.find(text) != std::string::npos) return true;
        return false;
    }
    bool contains(const std::string& text) const {
        for (const Line& l : m_lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // How many messages contain the text (for "logged once" checks).
    int count(const std::string& text) const {
        int n = 0;
        for (const Line& l : m_lines) n += l.text.find(text) != std::string::npos;
        return n;
    }

private:
    static void record(kelo::ruv::DebugType type, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void* data) {
        static_cast<LogCapture*>(data)->m_lines.push_back(Line{type, message});
    }

    std::vector<Line> m_lines;
    kelo::ruv::DebugCallback m_previous[kelo::ruv::DebugTypeCount];
    void* m_previousData[kelo::ruv::DebugTypeCount];
};

} // namespace kzrtest
