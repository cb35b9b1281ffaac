#include "Game/Persistence/KeyParser.h"

#include <climits>
#include <cstdlib>

#include "Core/StringUtil.h"

namespace kelo::ruv {

namespace {

const char* const Separators = "\t\n";

// A decimal number as the C library reads one (leading blanks and a sign, stops at the
// first other character, no digits give 0), clamped to 32 bits.
std::int32_t readCounter(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
}

} // namespace

void SimpleTokenizer::init(const std::string& text, const std::string& delimiters) {
    m_text = text;
    m_position = 0;
    for (unsigned char c : delimiters) m_delimiters[c >> 5] |= 1u << (c & 31);
}

bool SimpleTokenizer::next(std::string& token) {
    token.clear();
    while (m_position < m_text.size() && isDelimiter(static_cast<unsigned char>(m_text[m_position]))) ++m_position;
    if (m_position >= m_text.size()) return false;
    const std::size_t start = m_position;
    while (m_position < m_text.size() && !isDelimiter(static_cast<unsigned char>(m_text[m_position]))) ++m_position;
    token.assign(m_text, start, m_position - start);
    return true;
}

std::string SimpleTokenizer::mid(const std::string& text, unsigned long position, unsigned long length) const {
    return position < text.size() ? text.substr(position, length) : std::string();
}

KeyMap::Key* KeyMap::findKey(const std::string& name) {
    for (Key& k : m_keys)
        if (compareIgnoreCase(k.name, name) == 0) return &k;
    return nullptr;
}

bool KeyParser::parse(const std::string& reply, Type type, std::int32_t* counters) {
    SimpleTokenizer tokens(reply, Separators);
    std::string token;
    if (!tokens.next(token) || token != "O") return false;
    auto skip = [&](int n) {
        for (int i = 0; i < n; ++i) tokens.next(token);
    };
    if (type == TypeUnlocks || type == TypeLeaderBoard) {
        if (type == TypeUnlocks) skip(8);
        skip(5);
        if (counters) counters[0] = readCounter(token);
        skip(1);
        if (counters) counters[1] = readCounter(token);
    } else {
        skip(4);
    }
    return parseMainTable(tokens);
}

bool KeyParser::parseWithoutPreamble(const std::string& reply) {
    SimpleTokenizer tokens(reply, Separators);
    std::string token;
    if (!tokens.next(token) || token != "O") return false;
    return parseMainTable(tokens);
}

bool KeyParser::parseMainTable(SimpleTokenizer& tokens) {
    std::string token;
    for (;;) {
        if (!tokens.next(token)) return false;
        if (token == "$") return true;
        if (token == "H") break;
    }
    m_maps.emplace_back();
    // The header: column names up to the first data line.
    for (;;) {
        if (!tokens.next(token)) return true;
        if (token == "D") break;
        if (token == "$") {
            m_maps.clear();
            return true;
        }
        m_maps.back().addKey({token, std::string()});
    }
    // The first data line fills the header map; each later one gets a map of its own with
    // the first map's column names.
    unsigned int column = 0;
    while (tokens.next(token)) {
        if (token == "$") return true;
        if (token == "D") {
            KeyMap row;
            KeyMap& names = m_maps.front();
            for (unsigned int i = 0; i < names.getNumKeys(); ++i) row.addKey({names.getKey(i)->name, std::string()});
            m_maps.push_back(std::move(row));
            column = 0;
            continue;
        }
        if (KeyMap::Key* k = m_maps.back().getKey(column)) {
            k->value = token;
            ++column;
        }
    }
    return true;
}

} // namespace kelo::ruv
