#include "Physics/Collision/MeshStream.h"

#include <cmath>
#include <cstring>

#include "IO/Stream.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

bool readWholeStream(io::IStream* stream, std::string& out) {
    out.clear();
    if (!stream) return false;
    if (auto* nl = static_cast<io::INonlinearStream*>(stream->queryInterface(io::IID_INonlinearStream))) {
        const unsigned size = nl->getSize() - nl->getPosition();
        out.resize(size);
        return size == 0 || nl->read(out.data(), size) == size;
    }
    char buffer[65536];
    for (;;) {
        const unsigned n = stream->read(buffer, sizeof buffer);
        if (n == 0) return true;
        out.append(buffer, n);
    }
}

std::uint64_t MeshReader::position() const { return m_pos; }

std::uint64_t MeshReader::left() const { return m_pos < m_size ? m_size - m_pos : 0; }

bool MeshReader::refuse(const std::string& why) {
    if (m_ok) m_reason = why;
    m_ok = false;
    return false;
}

bool MeshReader::bytes(void* out, std::uint64_t n) {
    if (!m_ok) return false;
    if (n > left()) return refuse("the file ends early");
    if (n) std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
}

bool MeshReader::skip(std::uint64_t n) {
    if (!m_ok) return false;
    if (n > left()) return refuse("the file ends early");
    m_pos += n;
    return true;
}

bool MeshReader::u8(std::uint8_t& v) { return bytes(&v, 1); }

bool MeshReader::u16(std::uint16_t& v) {
    if (!m_ok) return false;
    if (left() < 2) return refuse("the file ends early");
    const unsigned char* b = m_data + m_pos;
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    m_pos += 2;
    return true;
}

bool MeshReader::u32(std::uint32_t& v) {
    if (!m_ok) return false;
    if (left() < 4) return refuse("the file ends early");
    const unsigned char* b = m_data + m_pos;
    v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    m_pos += 4;
    return true;
}

bool MeshReader::f32(float& v) {
    std::uint32_t bits;
    if (!u32(bits)) return false;
    std::memcpy(&v, &bits, 4);
    return true;
}

bool MeshReader::finite(float& v) {
    if (!f32(v)) return false;
    if (!std::isfinite(v)) return refuse("a coordinate is not a finite number");
    return true;
}

bool MeshReader::vec3(Vec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

void MeshWriter::bytes(const void* data, std::uint64_t n) {
    if (!m_ok || n == 0) return;
    if (m_sink) {
        m_sink->append(static_cast<const char*>(data), n);
        return;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        const unsigned chunk = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
        if (!m_stream || m_stream->write(p, chunk) != chunk) {
            m_ok = false;
            return;
        }
        p += chunk;
        n -= chunk;
    }
}

void MeshWriter::u8(std::uint8_t v) { bytes(&v, 1); }

void MeshWriter::u16(std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    bytes(b, 2);
}

void MeshWriter::u32(std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    bytes(b, 4);
}

void MeshWriter::f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void MeshWriter::vec3(const Vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

} // namespace kelo::ruv::world
