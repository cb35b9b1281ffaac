#pragma once
// Test-side reader of the query protocol's replies, written from the reply layouts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kzrtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes challengeRequest(std::uint32_t id) {
    return {0xFE, 0xFD, 0x09, std::uint8_t(id >> 24), std::uint8_t(id >> 16), std::uint8_t(id >> 8), std::uint8_t(id)};
}

// A query: lists are "FF" (all), "" (none) or explicit ids.
struct ListSpec {
    bool all = false;
    std::vector<std::uint8_t> ids;
};
inline ListSpec all() { return {true, {}}; }
inline ListSpec none() { return {false, {}}; }
inline ListSpec ids(std::vector<std::uint8_t> v) { return {false, std::move(v)}; }

inline Bytes query(std::uint32_t id, const ListSpec& s, const ListSpec& p, const ListSpec& t, bool split,
                   const std::int32_t* challenge = nullptr) {
    Bytes b{0xFE, 0xFD, 0x00, std::uint8_t(id >> 24), std::uint8_t(id >> 16), std::uint8_t(id >> 8), std::uint8_t(id)};
    if (challenge) {
        const auto c = static_cast<std::uint32_t>(*challenge);
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(c >> (24 - 8 * i)));
    }
    for (const ListSpec* l : {&s, &p, &t}) {
        if (l->all) {
            b.push_back(0xFF);
        } else {
            b.push_back(std::uint8_t(l->ids.size()));
            b.insert(b.end(), l->ids.begin(), l->ids.end());
        }
    }
    if (split) b.push_back(0x01);
    return b;
}

struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows; // one vector per row
    int count = -1;                             // the count written (one-datagram form)
};

struct Reply {
    bool ok = false;
    std::string error;
    std::uint32_t id = 0;
    std::vector<std::pair<std::string, std::string>> server; // named pairs
    std::vector<std::string> serverValues;                   // values-only form
    Table players;
    Table teams;
    std::string value(const std::string& key) const {
        for (auto& [k, v] : server)
            if (k == key) return v;
        return "<missing>";
    }
};

class Cursor {
public:
    Cursor(const std::string& d, std::size_t pos = 0) : m_d(d), m_pos(pos) {}
    bool end() const { return m_pos >= m_d.size(); }
    bool cstr(std::string& out) {
        const std::size_t z = m_d.find('\0', m_pos);
        if (z == std::string::npos) return false;
        out = m_d.substr(m_pos, z - m_pos);
        m_pos = z + 1;
        return true;
    }
    bool byte(std::uint8_t& b) {
        if (end()) return false;
        b = static_cast<std::uint8_t>(m_d[m_pos++]);
        return true;
    }
    std::size_t pos() const { return m_pos; }

private:
    const std::string& m_d;
    std::size_t m_pos;
};

// The one-datagram form, read with the lists that were asked.
inline Reply parseSingle(const std::string& d, const ListSpec& s, const ListSpec& p, const ListSpec& t) {
    Reply r;
    if (d.size() < 5 || d[0] != 0) return r.error = "bad header", r;
    r.id = std::uint32_t(std::uint8_t(d[1])) << 24 | std::uint32_t(std::uint8_t(d[2])) << 16 |
           std::uint32_t(std::uint8_t(d[3])) << 8 | std::uint8_t(d[4]);
    Cursor c(d, 5);
    if (s.all) {
        for (;;) {
            std::string k, v;
            if (!c.cstr(k)) return r.error = "server key", r;
            if (k.empty()) break;
            if (!c.cstr(v)) return r.error = "server value", r;
            r.server.emplace_back(k, v);
        }
    } else {
        for (std::size_t i = 0; i < s.ids.size(); ++i) {
            std::string v;
            if (!c.cstr(v)) return r.error = "server value", r;
            r.serverValues.push_back(v);
        }
    }
    for (auto [asked, table] : {std::pair{&p, &r.players}, std::pair{&t, &r.teams}}) {
        if (!asked->all && asked->ids.empty()) continue;
        std::uint8_t hi, lo;
        if (!c.byte(hi) || !c.byte(lo)) return r.error = "count", r;
        table->count = hi << 8 | lo;
        std::size_t columns = asked->ids.size();
        if (asked->all) {
            for (;;) {
                std::string n;
                if (!c.cstr(n)) return r.error = "column name", r;
                if (n.empty()) break;
                table->names.push_back(n);
            }
            columns = table->names.size();
        }
        for (int row = 0; row < table->count; ++row) {
            std::vector<std::string> cells(columns);
            for (auto& cell : cells)
                if (!c.cstr(cell)) return r.error = "cell", r;
            table->rows.push_back(cells);
        }
    }
    if (!c.end()) return r.error = "trailing bytes", r;
    r.ok = true;
    return r;
}

// The split form: packets in any order, reassembled. `packets` seen must hold the last.
inline Reply parseSplit(const std::vector<std::string>& packets) {
    Reply r;
    std::map<int, const std::string*> byIndex;
    int last = -1;
    for (const std::string& d : packets) {
        if (d.size() < 15 || d[0] != 0 || d.compare(5, 9, std::string("splitnum\0", 9)) != 0)
            return r.error = "bad split header", r;
        const std::uint8_t b = static_cast<std::uint8_t>(d[14]);
        byIndex[b & 0x7F] = &d;
        if (b & 0x80) last = b & 0x7F;
    }
    if (last < 0 || static_cast<int>(byIndex.size()) != last + 1) return r.error = "missing packets", r;
    std::map<std::string, std::map<int, std::string>> columns[3];
    std::vector<std::string> order[3];
    for (auto& [index, d] : byIndex) {
        Cursor c(*d, 15);
        while (!c.end()) {
            std::uint8_t section;
            c.byte(section);
            if (section == 0) {
                for (;;) {
                    std::string k, v;
                    if (!c.cstr(k)) return r.error = "server key", r;
                    if (k.empty()) break;
                    if (!c.cstr(v)) return r.error = "server value", r;
                    r.server.emplace_back(k, v);
                }
            } else if (section == 1 || section == 2) {
                for (;;) {
                    std::string name;
                    if (c.end()) break; // the column goes on in the next packet
                    if (!c.cstr(name)) return r.error = "column", r;
                    if (name.empty()) break;
                    std::uint8_t start;
                    if (!c.byte(start)) return r.error = "start", r;
                    if (!columns[section].count(name)) order[section].push_back(name);
                    int row = start;
                    bool columnEnd = false;
                    while (!c.end()) {
                        std::string v;
                        if (!c.cstr(v)) return r.error = "cell", r;
                        if (v.empty()) {
                            columnEnd = true;
                            break;
                        }
                        columns[section][name][row++] = v;
                    }
                    if (!columnEnd) break;
                }
            } else {
                return r.error = "bad section", r;
            }
        }
    }
    for (int s : {1, 2}) {
        Table& t = s == 1 ? r.players : r.teams;
        t.names = order[s];
        std::size_t rows = 0;
        for (auto& n : t.names) rows = std::max(rows, columns[s][n].size());
        for (std::size_t i = 0; i < rows; ++i) {
            std::vector<std::string> row;
            for (auto& n : t.names) {
                auto it = columns[s][n].find(static_cast<int>(i));
                if (it == columns[s][n].end()) return r.error = "hole in column " + n, r;
                row.push_back(it->second);
            }
            t.rows.push_back(row);
        }
    }
    r.ok = true;
    return r;
}

} // namespace kzrtest
