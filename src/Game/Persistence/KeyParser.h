#pragma once
// The player back end's reply format: a text table of tab- or newline-separated fields,
// opened by "O", a small preamble table whose size depends on the kind of reply, then a
// header line ("H" and column names) and data lines ("D" and values), closed by "$".
// KeyParser reads a reply into one KeyMap per data row, each mapping the column names to
// that row's values; SimpleTokenizer cuts the text into fields.
#include <cstdint>
#include <string>
#include <vector>

namespace kelo::ruv {

class SimpleTokenizer {
public:
    SimpleTokenizer() = default;
    SimpleTokenizer(const std::string& text, const std::string& delimiters) { init(text, delimiters); }

    // Copies the text, starts at its beginning and adds the delimiter bytes to the set.
    void init(const std::string& text, const std::string& delimiters);
    // The next maximal run of non-delimiter bytes; false with an empty token at the end.
    bool next(std::string& token);
    std::string mid(const std::string& text, unsigned long position, unsigned long length) const;

private:
    bool isDelimiter(unsigned char c) const { return (m_delimiters[c >> 5] >> (c & 31)) & 1u; }

    std::string m_text;
    std::uint32_t m_delimiters[8] = {};
    std::size_t m_position = 0;
};

class KeyMap {
public:
    struct Key {
        std::string name;
        std::string value;
    };
    // The first key of that name, letter case ignored; null when none.
    Key* findKey(const std::string& name);
    Key* getKey(unsigned int index) { return index < m_keys.size() ? &m_keys[index] : nullptr; }
    void addKey(const Key& key) { m_keys.push_back(key); }
    void clear() { m_keys.clear(); }
    unsigned int getNumKeys() const { return static_cast<unsigned int>(m_keys.size()); }

private:
    std::vector<Key> m_keys;
};

class KeyParser {
public:
    enum Type { TypePlain = 0, TypeUnlocks = 1, TypeLeaderBoard = 2 };

    // Appends the reply's rows; `counters`, when given, receives the two reply counters of
    // the unlock and leaderboard kinds (two 32-bit integers). False only for a reply that
    // does not start with "O" or ends before its main table's header or end marker.
    bool parse(const std::string& reply, Type type, std::int32_t* counters);
    // The same without a preamble (the rank query's replies).
    bool parseWithoutPreamble(const std::string& reply);
    void addKeyMap(const KeyMap& map) { m_maps.push_back(map); }
    KeyMap* getKeyMap(unsigned int index) { return index < m_maps.size() ? &m_maps[index] : nullptr; }
    unsigned int getNumKeyMaps() const { return static_cast<unsigned int>(m_maps.size()); }
    void clear() { m_maps.clear(); }

private:
    bool parseMainTable(SimpleTokenizer& tokens);

    std::vector<KeyMap> m_maps;
};

} // namespace kelo::ruv
