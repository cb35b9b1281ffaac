#include "Game/MatchMaking/Server/QueryResponder.h"

#include <md5.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kelo::ruv {

void qr2_buffer_addA(qr2_buffer_t outbuf, const char* value) {
    // One value per key: a second add is ignored.
    if (!outbuf || outbuf->set) return;
    outbuf->set = true;
    if (value) outbuf->destination().assign(value, strnlen(value, QueryResponder::MaxValueLength));
}

void qr2_buffer_add_int(qr2_buffer_t outbuf, int value) {
    char text[16];
    auto r = std::to_chars(text, text + sizeof text, value);
    *r.ptr = '\0';
    qr2_buffer_addA(outbuf, text);
}

void qr2_keybuffer_add(qr2_keybuffer_t keybuffer, int keyid) {
    if (!keybuffer || !keybuffer->keys || keyid < 0 || keyid > 255 || keybuffer->keys->size() >= 255) return;
    keybuffer->keys->push_back(keyid);
}

namespace {

constexpr std::uint8_t QueryType = 0x00;
constexpr std::uint8_t ChallengeType = 0x09;
constexpr std::size_t MaxRows = 255;    // the split form's start index is one byte
constexpr int MaxSplitPackets = 32;     // a full reply never needs more
constexpr std::size_t SplitHeader = 15; // 00, id, "splitnum\0", packet index

std::array<std::string, 256>& keyNames() {
    static std::array<std::string, 256> names = [] {
        std::array<std::string, 256> n;
        const std::pair<int, const char*> standard[] = {
            {1, "hostname"},  {2, "gamename"},   {3, "gamever"},  {4, "hostport"}, {5, "mapname"},
            {6, "gametype"},  {7, "gamevariant"}, {8, "numplayers"}, {10, "maxplayers"}, {11, "gamemode"},
            {16, "timelimit"}, {17, "roundtime"}, {19, "password"}, {21, "player_"}, {22, "score_"},
            {23, "skill_"},   {24, "ping_"},     {25, "team_"},   {26, "deaths_"}, {27, "pid_"},
            {28, "team_t"},   {29, "score_t"},
        };
        for (auto& [id, name] : standard) n[static_cast<std::size_t>(id)] = name;
        return n;
    }();
    return names;
}

void putCell(std::string& out, const std::string& cell) {
    out.append(cell.c_str(), cell.size() + 1); // with its terminating zero
}

} // namespace

const char* queryKeyName(int keyId) {
    if (keyId < 0 || keyId > 255) return nullptr;
    const std::string& n = keyNames()[static_cast<std::size_t>(keyId)];
    return n.empty() ? nullptr : n.c_str();
}

void registerQueryKeyName(int keyId, const char* name) {
    if (keyId < 0 || keyId > 255 || !name) return;
    keyNames()[static_cast<std::size_t>(keyId)] = std::string(name, strnlen(name, 64));
}

QueryResponder::QueryResponder(const QueryCallbacks& callbacks, const QueryLimits& limits,
                               const std::uint8_t* secret)
    : m_cb(callbacks), m_limits(limits), m_rate(limits) {
    std::memcpy(m_secret, secret, SecretSize);
    m_limits.maxReplyDatagram = std::clamp(m_limits.maxReplyDatagram, 64, 65000);
}

std::int32_t QueryResponder::challengeForWindow(std::uint32_t address, std::uint16_t port,
                                                std::int64_t window) const {
    std::uint8_t data[14];
    for (int i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
    data[4] = static_cast<std::uint8_t>(port >> 8);
    data[5] = static_cast<std::uint8_t>(port);
    for (int i = 0; i < 8; ++i) data[6 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(window) >> (8 * i));
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, m_secret, SecretSize);
    MD5Update(&md5, data, sizeof data);
    std::uint8_t digest[16];
    MD5Final(digest, &md5);
    const std::uint32_t v = static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
                            static_cast<std::uint32_t>(digest[2]) << 8 | digest[3];
    return static_cast<std::int32_t>(v);
}

std::int32_t QueryResponder::challengeFor(std::uint32_t address, std::uint16_t port, double now) const {
    return challengeForWindow(address, port, static_cast<std::int64_t>(std::floor(now / ChallengeWindowSeconds)));
}

bool QueryResponder::challengeValid(std::int32_t challenge, std::uint32_t address, std::uint16_t port,
                                    double now) const {
    const auto window = static_cast<std::int64_t>(std::floor(now / ChallengeWindowSeconds));
    return challenge == challengeForWindow(address, port, window) ||
           challenge == challengeForWindow(address, port, window - 1);
}

bool QueryResponder::parseQuery(const std::uint8_t* data, std::size_t len, std::uint32_t address, std::uint16_t port,
                                double now, Query& q) const {
    if (len < 7) return false;
    auto parseLists = [&](std::size_t off, Query& out) {
        for (KeyList& l : out.lists) {
            l = KeyList{};
            if (off >= len) return false;
            const std::uint8_t n = data[off++];
            if (n == 0xFF) {
                l.all = true;
            } else if (n != 0) {
                if (n > len - off) return false;
                l.ids.assign(data + off, data + off + n);
                off += n;
            }
        }
        const std::size_t rest = len - off;
        if (rest == 0) out.split = false;
        else if (rest == 1 && data[off] == 0x01) out.split = true;
        else return false;
        return true;
    };
    std::memcpy(q.id, data + 3, 4);
    if (len >= 11) {
        const std::int32_t echoed = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[7]) << 24 | static_cast<std::uint32_t>(data[8]) << 16 |
            static_cast<std::uint32_t>(data[9]) << 8 | data[10]);
        if (challengeValid(echoed, address, port, now) && parseLists(11, q)) {
            q.verified = true;
            return true;
        }
    }
    q.verified = false;
    if (parseLists(7, q)) return true;
    // A stale or forged challenge: the lists still count, the reply stays small.
    return len >= 11 && parseLists(11, q);
}

void QueryResponder::collectSection(qr2_key_type type, const KeyList& list, Section& s) {
    // The vectors keep their storage from query to query.
    s.names.clear();
    s.columns = s.rows = 0;
    s.named = false;
    s.asked = list.asked();
    if (!s.asked) return;
    s.named = list.all;
    m_keyScratch.clear();
    if (list.all) {
        if (m_cb.keyList) {
            qr2_keybuffer_s kb{&m_keyScratch};
            m_cb.keyList(type, &kb, m_cb.userData);
        }
        // Keys without a name cannot be listed by name.
        std::erase_if(m_keyScratch, [](int k) { return queryKeyName(k) == nullptr; });
        for (int k : m_keyScratch) s.names.push_back(&keyNames()[static_cast<std::size_t>(k)]);
    } else {
        m_keyScratch.assign(list.ids.begin(), list.ids.end());
    }
    s.columns = m_keyScratch.size();
    if (type == key_server) {
        s.rows = 1;
    } else {
        const int n = m_cb.count ? m_cb.count(type, m_cb.userData) : 0;
        s.rows = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), MaxRows);
    }
    s.cells.resize(s.rows * s.columns);
    qr2_buffer_s buf;
    for (std::size_t r = 0; r < s.rows; ++r) {
        for (std::size_t c = 0; c < s.columns; ++c) {
            // The callback writes straight into the cell.
            std::string& cell = s.cells[r * s.columns + c];
            cell.clear();
            buf.target = &cell;
            buf.set = false;
            const int key = m_keyScratch[c];
            if (type == key_server) {
                if (m_cb.server) m_cb.server(key, &buf, m_cb.userData);
            } else {
                auto cb = type == key_player ? m_cb.player : m_cb.team;
                if (cb) cb(key, static_cast<int>(r), &buf, m_cb.userData);
                // The column form reads an empty value as its end.
                if (cell.empty()) cell.assign(1, ' ');
            }
        }
    }
}

void QueryResponder::collect(const Query& q) {
    collectSection(key_server, q.lists[0], m_sections[0]);
    collectSection(key_player, q.lists[1], m_sections[1]);
    collectSection(key_team, q.lists[2], m_sections[2]);
}

namespace {

std::size_t rowSize(const std::vector<std::string>& cells, std::size_t columns, std::size_t row) {
    std::size_t n = 0;
    for (std::size_t c = 0; c < columns; ++c) n += cells[row * columns + c].size() + 1;
    return n;
}

} // namespace

// The one-datagram form: server pairs (or values), then players and teams, each a 16-bit
// big-endian row count, the column names and the rows. What does not fit is left out.
void QueryResponder::writeSingle(const Query& q, std::vector<std::string>& out) {
    const std::size_t max = static_cast<std::size_t>(m_limits.maxReplyDatagram);
    std::size_t used = 5;
    std::size_t keep[3] = {0, 0, 0}; // server: columns kept; players, teams: rows kept
    for (int t = 1; t < 3; ++t) {
        const Section& s = m_sections[t];
        if (!s.asked) continue;
        used += 2;
        if (s.named) {
            for (const std::string* n : s.names) used += n->size() + 1;
            used += 1;
        }
    }
    const Section& sv = m_sections[0];
    if (sv.asked) {
        if (sv.named) used += 1;
        for (std::size_t c = 0; c < sv.columns; ++c) {
            const std::size_t need = (sv.named ? sv.names[c]->size() + 1 : 0) + sv.cells[c].size() + 1;
            if (used + need > max) break;
            used += need;
            keep[0] = c + 1;
        }
    }
    for (int t : {2, 1}) {
        const Section& s = m_sections[t];
        for (std::size_t r = 0; r < s.rows; ++r) {
            const std::size_t need = rowSize(s.cells, s.columns, r);
            if (used + need > max) break;
            used += need;
            keep[t] = r + 1;
        }
    }
    if (used > max) return; // the headers alone do not fit
    std::string d;
    d.reserve(used);
    d.push_back(0);
    d.append(reinterpret_cast<const char*>(q.id), 4);
    if (sv.asked) {
        for (std::size_t c = 0; c < keep[0]; ++c) {
            if (sv.named) putCell(d, *sv.names[c]);
            putCell(d, sv.cells[c]);
        }
        if (sv.named) d.push_back(0);
    }
    for (int t = 1; t < 3; ++t) {
        const Section& s = m_sections[t];
        if (!s.asked) continue;
        d.push_back(static_cast<char>(keep[t] >> 8));
        d.push_back(static_cast<char>(keep[t] & 0xFF));
        if (s.named) {
            for (const std::string* n : s.names) putCell(d, *n);
            d.push_back(0);
        }
        for (std::size_t i = 0; i < keep[t] * s.columns; ++i) putCell(d, s.cells[i]);
    }
    out.push_back(std::move(d));
}

namespace {

// Packs the split form into datagrams of at most `max` bytes.
class SplitPacker {
public:
    SplitPacker(std::vector<std::string>& out, const std::uint8_t* id, std::size_t max)
        : m_out(out), m_id(id), m_max(max), m_first(out.size()) {}

    bool full() const { return m_full; }
    std::size_t room() const { return m_max - m_cur.size(); }
    // Opens the next datagram; a section of 0 or more is repeated at its start.
    bool open(int section) {
        if (m_open) close();
        if (m_index >= MaxSplitPackets) {
            m_full = true;
            return false;
        }
        m_cur.reserve(m_max);
        m_cur.assign(1, '\0');
        m_cur.append(reinterpret_cast<const char*>(m_id), 4);
        m_cur.append("splitnum", 9);
        m_cur.push_back(static_cast<char>(m_index++));
        if (section >= 0) m_cur.push_back(static_cast<char>(section));
        m_open = true;
        return true;
    }
    // Makes room for `n` bytes, opening a new packet of the section when needed.
    bool ensure(std::size_t n, int section) {
        if (m_full) return false;
        if (m_open && room() >= n) return true;
        return open(section) && room() >= n;
    }
    void append(const std::string& s) { m_cur += s; }
    void appendCell(const std::string& s) { putCell(m_cur, s); }
    void put(char c) { m_cur.push_back(c); }
    void close() {
        if (!m_open) return;
        m_out.push_back(std::move(m_cur));
        m_cur.clear();
        m_open = false;
    }
    void finish() {
        close();
        if (m_out.size() > m_first) m_out.back()[14] = static_cast<char>(m_out.back()[14] | 0x80);
    }

private:
    std::vector<std::string>& m_out;
    const std::uint8_t* m_id;
    std::size_t m_max;
    std::size_t m_first;
    std::string m_cur;
    int m_index = 0;
    bool m_open = false;
    bool m_full = false;
};

} // namespace

// The split form for a verified source: as many datagrams as the reply needs. A column
// that goes on in the next datagram repeats its section byte, its name and the row index
// it goes on at.
void QueryResponder::writeSplit(const Query& q, std::vector<std::string>& out) {
    SplitPacker p(out, q.id, static_cast<std::size_t>(m_limits.maxReplyDatagram));
    const Section& sv = m_sections[0];
    if (sv.asked) {
        p.ensure(2, -1);
        p.put(0);
        for (std::size_t c = 0; c < sv.columns && !p.full(); ++c) {
            const std::size_t need = sv.names[c]->size() + sv.cells[c].size() + 3;
            if (!p.ensure(need, 0)) break;
            p.appendCell(*sv.names[c]);
            p.appendCell(sv.cells[c]);
        }
        if (p.ensure(1, 0)) p.put(0);
    }
    for (int t = 1; t < 3 && !p.full(); ++t) {
        const Section& s = m_sections[t];
        if (!s.asked) continue;
        const char sec = static_cast<char>(t);
        if (!p.ensure(64, -1)) break;
        p.put(sec);
        for (std::size_t c = 0; c < s.columns && !p.full(); ++c) {
            const std::string& name = *s.names[c];
            if (!p.ensure(name.size() + 2 + 2 + 2, sec)) break;
            p.appendCell(name);
            p.put(0);
            for (std::size_t r = 0; r < s.rows; ++r) {
                const std::string& v = s.cells[r * s.columns + c];
                // Two bytes stay free for the column's and the section's ends.
                if (p.room() < v.size() + 1 + 2) {
                    if (!p.ensure(name.size() + 2 + v.size() + 1 + 2, sec)) break;
                    p.appendCell(name);
                    p.put(static_cast<char>(r));
                }
                p.appendCell(v);
            }
            if (!p.full()) p.put(0);
        }
        if (!p.full()) p.put(0);
    }
    p.finish();
}

// The split form for a source that has not echoed a challenge: one datagram, flagged as
// the last; rows that do not fit are left out.
void QueryResponder::writeSplitSingle(const Query& q, std::vector<std::string>& out) {
    const std::size_t max = static_cast<std::size_t>(m_limits.maxReplyDatagram);
    std::size_t used = SplitHeader;
    std::size_t keep[3] = {0, 0, 0};
    for (int t = 1; t < 3; ++t) {
        const Section& s = m_sections[t];
        if (!s.asked) continue;
        used += 2; // section byte, section end
        for (const std::string* n : s.names) used += n->size() + 3; // name, start index, column end
    }
    const Section& sv = m_sections[0];
    if (sv.asked) {
        used += 2;
        for (std::size_t c = 0; c < sv.columns; ++c) {
            const std::size_t need = sv.names[c]->size() + sv.cells[c].size() + 2;
            if (used + need > max) break;
            used += need;
            keep[0] = c + 1;
        }
    }
    for (int t : {2, 1}) {
        const Section& s = m_sections[t];
        for (std::size_t r = 0; r < s.rows; ++r) {
            const std::size_t need = rowSize(s.cells, s.columns, r);
            if (used + need > max) break;
            used += need;
            keep[t] = r + 1;
        }
    }
    if (used > max) return;
    std::string d;
    d.reserve(used);
    d.push_back(0);
    d.append(reinterpret_cast<const char*>(q.id), 4);
    d.append("splitnum", 9);
    d.push_back(static_cast<char>(0x80));
    if (sv.asked) {
        d.push_back(0);
        for (std::size_t c = 0; c < keep[0]; ++c) {
            putCell(d, *sv.names[c]);
            putCell(d, sv.cells[c]);
        }
        d.push_back(0);
    }
    for (int t = 1; t < 3; ++t) {
        const Section& s = m_sections[t];
        if (!s.asked) continue;
        d.push_back(static_cast<char>(t));
        for (std::size_t c = 0; c < s.columns; ++c) {
            putCell(d, *s.names[c]);
            d.push_back(0);
            for (std::size_t r = 0; r < keep[t]; ++r) putCell(d, s.cells[r * s.columns + c]);
            d.push_back(0);
        }
        d.push_back(0);
    }
    out.push_back(std::move(d));
}

void QueryResponder::handle(const std::uint8_t* data, std::size_t len, std::uint32_t address, std::uint16_t port,
                            double now, std::vector<std::string>& out) {
    // Anything but the query protocol's magic (NAT negotiation among it) is ignored.
    if (!data || len < 7 || data[0] != 0xFE || data[1] != 0xFD) return;
    const std::size_t first = out.size();
    // A challenge goes to a source that has not echoed one yet: its bytes are unverified.
    auto byteKind = QueryRateLimiter::Unverified;
    if (data[2] == ChallengeType) {
        if (len != 7) return;
        if (!m_rate.allowReply(address, QueryRateLimiter::Verified, now)) return;
        char text[16];
        auto r = std::to_chars(text, text + sizeof text, challengeFor(address, port, now));
        std::string d;
        d.push_back(static_cast<char>(ChallengeType));
        d.append(reinterpret_cast<const char*>(data + 3), 4);
        d.append(text, r.ptr);
        d.push_back(0);
        out.push_back(std::move(d));
    } else if (data[2] == QueryType) {
        Query q;
        if (!parseQuery(data, len, address, port, now, q)) return;
        if (!q.lists[0].asked() && !q.lists[1].asked() && !q.lists[2].asked()) return;
        const auto kind = q.verified ? QueryRateLimiter::Verified : QueryRateLimiter::Unverified;
        if (!m_rate.allowReply(address, kind, now)) return;
        byteKind = kind;
        // A spent byte budget drops the query before any work on its reply.
        if (!m_rate.bytesAvailable(static_cast<std::size_t>(m_limits.maxReplyDatagram), kind, now)) return;
        collect(q);
        // The split form lists keys by name: with a key-id list the one-datagram form answers.
        bool byName = true;
        for (const KeyList& l : q.lists)
            if (l.asked() && !l.all) byName = false;
        if (q.split && byName) {
            if (q.verified) writeSplit(q, out);
            else writeSplitSingle(q, out);
        } else {
            writeSingle(q, out);
        }
    } else {
        return;
    }
    std::size_t bytes = 0;
    for (std::size_t i = first; i < out.size(); ++i) bytes += out[i].size();
    if (!m_rate.allowBytes(bytes, byteKind, now)) out.resize(first);
}

} // namespace kelo::ruv
