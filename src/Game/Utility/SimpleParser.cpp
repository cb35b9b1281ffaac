#include "Game/Utility/SimpleParser.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kelo::ruv {

void SimpleParser::add(int id, const std::string& name, const std::string& help) {
    m_names.emplace(id, name);
    m_help.emplace(id, help);
}

void SimpleParser::remove(int id) {
    m_names.erase(id);
    m_help.erase(id);
}

bool SimpleParser::getKey(std::string_view text, int* id, std::string* value) const {
    for (const auto& [optionId, name] : m_names) {
        const std::size_t n = name.size();
        if (text.size() < n + 1 || text.compare(0, n, name) != 0 || text[n] != ' ') continue;
        std::size_t start = n + 1;
        std::string v;
        if (start < text.size() && text[start] == '"') {
            std::size_t close = text.find('"', start + 1);
            if (close == std::string_view::npos) return false; // unclosed quote: not recognised
            v = std::string(text.substr(start + 1, std::min(close - start - 1, MaxValueLength)));
        } else {
            std::size_t end = start;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
            v = std::string(text.substr(start, std::min(end - start, MaxValueLength)));
        }
        if (v.size() > MaxValueLength) v.resize(MaxValueLength);
        *id = optionId;
        *value = std::move(v);
        return true;
    }
    return false;
}

bool SimpleParser::parseString(const std::string& line, Result& out) const {
    out.clear();
    const std::string copy = line + ' ';
    bool found = false;
    for (std::size_t p = copy.find(m_prefix); p != std::string::npos; p = copy.find(m_prefix, p + 1)) {
        found = true;
        int id = 0;
        std::string value;
        // A view, not a copy: a line of many plus signs stays linear.
        if (getKey(std::string_view(copy).substr(p + 1), &id, &value)) out.emplace_front(id, std::move(value));
    }
    return found;
}

std::string SimpleParser::helpText(const std::string& programName) const {
    std::string s = "Usage: " + programName + " <options>\n\nAvailable options are:\n";
    for (const auto& [id, help] : m_help) {
        if (help.empty()) continue;
        s += ' ';
        s += m_prefix;
        s += m_names.at(id) + "  -  " + help + "\n";
    }
    s += "\nAdvanced options:\n";
    for (const auto& [id, help] : m_help) {
        if (!help.empty()) continue;
        s += ' ';
        s += m_prefix;
        s += m_names.at(id) + "\n";
    }
    return s;
}

void SimpleParser::showHelp(const std::string& programName) const {
    const std::string s = helpText(programName);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

} // namespace kelo::ruv
