#include "support/GameSections.h"

#include <cstring>

namespace kzrtest {

namespace {

// A reader that knows where it is.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& d) : m_d(d) {}
    std::uint64_t get(unsigned int n) {
        std::uint64_t v = 0;
        if (m_pos + n > m_d.size() * 8) {
            m_ok = false;
            m_pos = m_d.size() * 8;
            return 0;
        }
        for (unsigned int i = 0; i < n; ++i, ++m_pos)
            if ((m_d[m_pos / 8] >> (m_pos % 8)) & 1u) v |= std::uint64_t(1) << i;
        return v;
    }
    std::vector<std::uint8_t> bytes(std::size_t n) {
        std::vector<std::uint8_t> v;
        for (std::size_t i = 0; i < n && m_ok; ++i) v.push_back(static_cast<std::uint8_t>(get(8)));
        return v;
    }
    bool ok() const { return m_ok; }
    std::size_t pos() const { return m_pos; }
    void seek(std::size_t p) {
        if (p > m_d.size() * 8) m_ok = false;
        m_pos = p > m_d.size() * 8 ? m_d.size() * 8 : p;
    }

private:
    const std::vector<std::uint8_t>& m_d;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

void append(Bits& to, const Bits& from) {
    for (std::size_t i = 0; i < from.bitCount; ++i) to.put((from.bytes[i / 8] >> (i % 8)) & 1u, 1);
}

} // namespace

WireEvent challengeResponseEvent(std::uint32_t version) {
    WireEvent e;
    e.type = 2;
    char response[73] = "response";
    e.fields.putBytes(response, 73);
    e.fields.put(0, 32);
    e.fields.put(version, 32);
    return e;
}

WireEvent connectionTypeEvent(unsigned int type) {
    WireEvent e;
    e.type = 3;
    e.fields.put(type, 3);
    return e;
}

WireEvent dataBlockHeader(std::uint32_t size, std::uint32_t type) {
    WireEvent e;
    e.type = 4;
    e.fields.put(1, 1);
    e.fields.put(size, 32);
    e.fields.put(type, 32);
    return e;
}

WireEvent dataBlockChunk(const std::vector<std::uint8_t>& bytes, int lengthField) {
    WireEvent e;
    e.type = 4;
    e.fields.put(0, 1);
    e.fields.put(lengthField < 0 ? bytes.size() : static_cast<std::size_t>(lengthField), 8);
    e.fields.putBytes(bytes.data(), bytes.size());
    return e;
}

WireEvent stringBlockHeader(unsigned int size) {
    WireEvent e;
    e.type = 15;
    e.fields.put(1, 1);
    e.fields.put(size, 8);
    return e;
}

WireEvent stringBlockChunk(const std::vector<std::uint8_t>& bytes) {
    WireEvent e;
    e.type = 15;
    e.fields.put(0, 1);
    e.fields.put(bytes.size(), 8);
    e.fields.putBytes(bytes.data(), bytes.size());
    return e;
}

WireEvent postRemoteEvent(unsigned int category, std::uint32_t id, float delay, const std::vector<std::uint8_t>& data) {
    WireEvent e;
    e.type = 11;
    e.fields.put(category, 4);
    e.fields.put(id, 32);
    std::uint32_t d;
    std::memcpy(&d, &delay, 4);
    e.fields.put(d, 32);
    e.fields.put(data.size(), 8);
    e.fields.putBytes(data.data(), data.size());
    return e;
}

WireEvent kickBanEvent(unsigned int player, bool banned, unsigned int reason) {
    WireEvent e;
    e.type = 55;
    e.fields.put(player, 8);
    e.fields.put(banned ? 1 : 0, 1);
    e.fields.put(reason, 8);
    return e;
}

std::vector<std::uint8_t> stringBlock(const std::string& text, std::uint32_t channel, std::uint32_t type,
                                      std::uint8_t sender, std::uint8_t first, std::uint8_t second) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(channel >> (8 * i)));
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(type >> (8 * i)));
    b.push_back(sender);
    b.push_back(first);
    b.push_back(second);
    b.push_back(0);
    return b;
}

std::vector<std::uint8_t> ClientPayload::build() const {
    Bits b;
    if (actions.empty()) {
        b.put(0, 1);
    } else {
        b.put(1, 1);
        b.put(actions.size(), 4);
        b.put(interpolation, 9);
        b.put(firstIndex < 0 ? 1 : 0, 1);
        b.put(static_cast<std::uint32_t>(firstIndex < 0 ? -static_cast<std::int64_t>(firstIndex) : firstIndex), 31);
        for (const WireAction& a : actions) {
            for (std::int16_t x : a.axes) {
                b.put(x < 0 ? 1 : 0, 1);
                b.put(static_cast<std::uint32_t>(x < 0 ? -x : x), 15);
            }
            b.put(a.lowButtons, 32);
            b.put(a.highButtons & 0x1FF, 9);
            b.put(a.flag ? 1 : 0, 1);
        }
    }
    if (!hasBlock) {
        b.put(0, 1);
    } else {
        b.put(1, 1);
        b.put(events.size(), 8);
        b.put(blockIndex, 5);
        b.put(resend ? 1 : 0, 1);
        for (const WireEvent& e : events) {
            b.put(e.type, kEventTypeIdBits);
            append(b, e.fields);
        }
    }
    if (withGhostSection) b.put(ghostPresent, 1);
    return b.bytes;
}

// The other events a server sends: the fields a test looks at are kept (player, name,
// remote flag), the rest are read past. False for a type the server never sends.
bool skipServerEvent(Reader& r, ServerEvent& e) {
    auto floats = [&r](int n) {
        for (int i = 0; i < n; ++i) r.get(32);
    };
    auto name = [&r, &e] {
        auto n = r.bytes(32);
        std::string s(n.begin(), n.end());
        e.name = s.substr(0, s.find('\0'));
    };
    switch (e.type) {
    case 5: // create player
        e.header = r.get(1) == 1; // remote
        e.player = static_cast<unsigned int>(r.get(8));
        r.get(16), r.get(3), r.get(4), r.get(16), r.get(1);
        name();
        return true;
    case 6: { // create object
        r.get(16), r.get(2), r.get(32);
        if (r.get(1) == 1) {
            r.get(8);
        } else {
            if (r.get(1) == 1) floats(3);
            if (r.get(1) == 1) floats(3);
        }
        return true;
    }
    case 7: r.get(16); return true;
    case 8: e.player = static_cast<unsigned int>(r.get(8)); return true;
    case 9: r.get(8), r.get(16), r.get(1); return true;
    case 10: r.get(8), r.get(1); return true;
    case 12: // change player name
        e.player = static_cast<unsigned int>(r.get(8));
        name();
        return true;
    case 13: r.get(8), r.get(16), r.get(16); floats(3); return true;
    case 14: r.get(8), r.get(16), r.get(16); return true;
    case 19: r.get(4), r.get(8), r.get(1), r.get(15); return true;
    case 20: r.get(8), r.get(8), r.get(2), r.get(8), r.get(5), r.get(3); return true;
    case 21: {
        r.get(8), r.get(8), r.get(1), r.get(16), r.get(32), r.get(32), r.get(8);
        if (r.get(2) == 0) floats(3);
        else return false; // the event section has no compression centre
        return true;
    }
    case 22: {
        r.get(8), r.get(8), r.get(8);
        r.bytes(r.get(8));
        return true;
    }
    case 23: r.get(8), r.get(8), r.get(1); return true;
    case 24: {
        r.get(8), r.get(8), r.get(8);
        if (r.get(1) == 1) r.get(16);
        else floats(9);
        r.get(8), r.get(1);
        return true;
    }
    case 26: r.get(2), r.get(6), r.get(32), r.get(8); return true;
    case 27: r.get(8), r.get(8), r.get(1), r.get(8), r.get(8); return true;
    case 28: r.get(8), r.get(8), r.get(8); return true;
    case 30: {
        const auto kind = r.get(2);
        r.get(32);
        if (kind == 1) floats(2);
        if (kind == 2) r.get(16), r.get(32);
        return true;
    }
    case 31: r.get(32), r.get(16); floats(3); r.get(4), r.get(4); return true;
    case 32: {
        r.get(16);
        if (r.get(16) != 0) r.get(8), r.get(8);
        r.get(8);
        floats(12);
        return true;
    }
    case 34: r.get(16), r.get(8), r.get(16); floats(3); return true;
    case 35: e.player = static_cast<unsigned int>(r.get(8)); r.get(1); return true;
    case 38: r.get(1), r.get(8), r.get(8); return true;
    case 39: for (int i = 0; i < 9; ++i) r.get(8);
        floats(1);
        return true;
    case 41: r.get(32), r.get(8), r.get(4); return true;
    case 42: r.get(2); e.player = static_cast<unsigned int>(r.get(8)); for (int i = 0; i < 14; ++i) r.get(4);
        return true;
    case 43: r.get(16), r.get(8), r.get(4), r.get(1); return true;
    case 48: r.get(32), r.get(32), r.get(32); return true;
    case 49: {
        r.get(32), r.get(8);
        const auto n = r.get(4);
        for (std::uint64_t i = 0; i < n; ++i) r.get(32);
        return true;
    }
    case 54: r.get(16); return true;
    case 55: r.get(8), r.get(1), r.get(8); return true;
    case 56: r.get(32), r.get(32); return true;
    case 57: r.get(8), r.get(4), r.get(1), r.get(1), r.get(1), r.get(8), r.get(8), r.get(16); return true;
    case 58: r.get(8), r.get(16); return true;
    default: return false;
    }
}

bool parseServerPayload(const std::vector<std::uint8_t>& payload, ServerPayload& out) {
    Reader r(payload);
    out = ServerPayload();
    out.actionsPresent = r.get(1) == 1;
    if (out.actionsPresent) return false; // the server sends no actions
    out.hasBlock = r.get(1) == 1;
    if (out.hasBlock) {
        out.count = static_cast<unsigned int>(r.get(8));
        out.blockIndex = static_cast<unsigned int>(r.get(5));
        out.resend = static_cast<unsigned int>(r.get(1));
        for (unsigned int k = 0; k < out.count && r.ok(); ++k) {
            ServerEvent e;
            e.type = static_cast<unsigned int>(r.get(kEventTypeIdBits));
            switch (e.type) {
            case 1: {
                auto c = r.bytes(10);
                e.challenge.assign(c.begin(), c.end());
                auto n = r.get(8);
                auto name = r.bytes(n);
                e.modName.assign(name.begin(), name.end());
                break;
            }
            case 4:
                e.header = r.get(1) == 1;
                if (e.header) {
                    e.size = static_cast<std::uint32_t>(r.get(32));
                    e.blockType = static_cast<std::uint32_t>(r.get(32));
                } else {
                    e.bytes = r.bytes(r.get(8));
                }
                break;
            case 15:
                e.header = r.get(1) == 1;
                if (e.header)
                    e.size = static_cast<std::uint32_t>(r.get(8));
                else
                    e.bytes = r.bytes(r.get(8));
                break;
            case 11: {
                e.category = static_cast<unsigned int>(r.get(4));
                e.id = static_cast<std::uint32_t>(r.get(32));
                std::uint32_t d = static_cast<std::uint32_t>(r.get(32));
                std::memcpy(&e.delay, &d, 4);
                e.bytes = r.bytes(r.get(8));
                break;
            }
            default:
                if (!skipServerEvent(r, e)) return false;
                break;
            }
            out.events.push_back(std::move(e));
        }
    }
    out.ghostPresent = r.get(1) == 1;
    out.bits = r.pos();
    // Ghost data (objects that have state classes) is not read here: the payload is whole.
    if (out.ghostPresent) return r.ok();
    // Whatever follows an empty ghost section is byte padding: zero bits.
    return r.ok() && r.pos() + 8 > payload.size() * 8;
}

std::uint64_t payloadBits(const std::vector<std::uint8_t>& payload, std::size_t bit, unsigned int n) {
    Reader r(payload);
    r.seek(bit);
    return r.get(n);
}

bool parseGhostSection(const std::vector<std::uint8_t>& payload, std::size_t bit, GhostSection& out) {
    Reader r(payload);
    r.seek(bit);
    out = GhostSection{};
    out.tick = static_cast<std::uint32_t>(r.get(32));
    const unsigned int count = static_cast<unsigned int>(r.get(8));
    out.control = r.get(1) == 1;
    if (out.control) {
        const std::size_t size = static_cast<std::size_t>(r.get(12));
        r.seek(r.pos() + size);
    }
    for (unsigned int i = 0; i < count && r.ok(); ++i) {
        GhostEntry e;
        e.action = static_cast<unsigned int>(r.get(2));
        e.netId = static_cast<unsigned int>(r.get(16));
        if (e.action == 1) {
            r.get(1);
            e.length = static_cast<unsigned int>(r.get(11));
            e.stateBit = r.pos();
            r.seek(r.pos() + e.length);
        } else if (e.action != 3) {
            return false;
        }
        out.entries.push_back(e);
    }
    return r.ok();
}

bool parsePlayerGhost(const std::vector<std::uint8_t>& payload, const GhostEntry& e, PlayerGhost& out) {
    Reader r(payload);
    r.seek(e.stateBit);
    auto signed11 = [&] {
        const bool negative = r.get(1) == 1;
        const int magnitude = static_cast<int>(r.get(11));
        return negative ? -magnitude : magnitude;
    };
    out = PlayerGhost{};
    const std::uint64_t mask = r.get(27);
    out.mask = static_cast<std::uint32_t>(mask);
    if (mask & 0x1) out.alive = r.get(1) == 1;
    if (mask & 0x2) out.spawnGroup = static_cast<int>(r.get(9));
    if (mask & 0x8) {
        out.score = signed11();
        out.deaths = static_cast<int>(r.get(12));
        out.kills = static_cast<int>(r.get(12));
        signed11();
        r.get(12);
    }
    if (mask & 0x200000) r.get(1);
    if (mask & 0x10) r.get(1);
    // The weapon section (ghost precision).
    if (mask & 0x2000000) r.get(2);
    const std::uint64_t slots[3] = {0x40, 0x80, 0x20000};
    for (std::uint64_t slot : slots) {
        if (!(mask & (slot | 0x10000))) continue;
        const bool firing = r.get(1) == 1;
        if (!firing && !(mask & 0x10000)) continue;
        r.get(7 + 2 + 1);
        const bool wide = r.get(1) == 1;
        r.get(wide ? 8 : 6);
        r.get(4);
    }
    if (mask & 0x40000) r.get(2);
    if (mask & 0x100) out.ping = static_cast<int>(r.get(11));
    if (mask & 0x20) r.get(33);
    if (mask & 0x200) out.team = static_cast<int>(r.get(3)) - 1;
    if (mask & 0x400) r.get(5);
    if (mask & 0x800) r.get(9);
    if (mask & 0x1000) out.kitByte = static_cast<int>(r.get(9));
    if (mask & 0x2000) r.get(5);
    if (mask & 0x4000) r.get(6 + 27);
    if (mask & 0x8000) r.get(1);
    if (mask & 0x400000) r.get(1);
    if (mask & 0x800000) r.get(8);
    if (mask & 0x1000000) r.get(17);
    r.get(1); // squad leader
    if ((mask & 0x4000000) && r.get(1) == 1) r.get(5 + 24);
    out.connected = r.get(1) == 1;
    return r.ok() && r.pos() == e.stateBit + e.length;
}

} // namespace kzrtest
