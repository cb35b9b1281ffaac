#include "IO/File/File.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Math/Vector.h"

namespace kelo::ruv::io {

namespace {

// Fixed-width little-endian encoding, independent of the host's byte order.
template <class U>
void putLE(unsigned char* out, U v) {
    for (unsigned int i = 0; i < sizeof(U); ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

template <class U>
U getLE(const unsigned char* in) {
    U v = 0;
    for (unsigned int i = 0; i < sizeof(U); ++i) v |= static_cast<U>(in[i]) << (8 * i);
    return v;
}

template <class U>
bool readLE(IStream* s, U& v) {
    unsigned char b[sizeof(U)];
    if (!s || s->read(b, sizeof b) != sizeof b) return false;
    v = getLE<U>(b);
    return true;
}

// Reads a little-endian U into a value of the caller's type (integers keep their bits: two's
// complement for the signed ones; bool is "not zero"); v is untouched on failure.
template <class U, class T>
bool readAs(IStream* s, T& v) {
    U u;
    if (!readLE(s, u)) return false;
    v = static_cast<T>(u);
    return true;
}

template <class U>
bool writeLE(IStream* s, U v) {
    unsigned char b[sizeof(U)];
    putLE<U>(b, v);
    return s && s->write(b, sizeof b) == sizeof b;
}

std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float bitsFloat(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
std::uint64_t doubleBits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
double bitsDouble(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------
// File

File::File(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) {
    open(name, mode, access, flags);
}

File::~File() { close(); }

bool File::open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) {
    close();
    if (!fileManager) return false;
    m_stream = fileManager->open(name, mode, access, flags);
    return m_stream != nullptr;
}

void File::close() {
    if (m_stream) m_stream->release();
    m_stream = nullptr;
}

INonlinearStream* File::nonlinear() const {
    return m_stream ? static_cast<INonlinearStream*>(m_stream->queryInterface(IID_INonlinearStream)) : nullptr;
}

unsigned int File::read(void* buffer, unsigned int count) { return m_stream ? m_stream->read(buffer, count) : 0; }
unsigned int File::write(const void* buffer, unsigned int count) {
    return m_stream ? m_stream->write(buffer, count) : 0;
}

bool File::seek(SeekOrigin origin, int offset) {
    INonlinearStream* s = nonlinear();
    return s && s->seek(origin, offset);
}

unsigned int File::getPosition() {
    INonlinearStream* s = nonlinear();
    return s ? s->getPosition() : 0;
}

unsigned int File::getAvailableBytes() { return m_stream ? m_stream->getAvailableBytes() : 0; }

unsigned int File::getSize() {
    INonlinearStream* s = nonlinear();
    return s ? s->getSize() : 0;
}

bool File::read(unsigned int& v) { return readAs<std::uint32_t>(m_stream, v); }
bool File::read(int& v) { return readAs<std::uint32_t>(m_stream, v); }
bool File::read(unsigned short& v) { return readAs<std::uint16_t>(m_stream, v); }
bool File::read(short& v) { return readAs<std::uint16_t>(m_stream, v); }
bool File::read(unsigned char& v) { return readAs<std::uint8_t>(m_stream, v); }
bool File::read(char& v) { return readAs<std::uint8_t>(m_stream, v); }
bool File::read(float& v) {
    std::uint32_t u;
    if (!readLE(m_stream, u)) return false;
    v = bitsFloat(u);
    return true;
}
bool File::read(double& v) {
    std::uint64_t u;
    if (!readLE(m_stream, u)) return false;
    v = bitsDouble(u);
    return true;
}
bool File::read(bool& v) { return readAs<std::uint8_t>(m_stream, v); }

bool File::write(unsigned int v) { return writeLE<std::uint32_t>(m_stream, v); }
bool File::write(int v) { return writeLE<std::uint32_t>(m_stream, static_cast<std::uint32_t>(v)); }
bool File::write(unsigned short v) { return writeLE<std::uint16_t>(m_stream, v); }
bool File::write(short v) { return writeLE<std::uint16_t>(m_stream, static_cast<std::uint16_t>(v)); }
bool File::write(unsigned char v) { return writeLE<std::uint8_t>(m_stream, v); }
bool File::write(char v) { return writeLE<std::uint8_t>(m_stream, static_cast<std::uint8_t>(v)); }
bool File::write(float v) { return writeLE<std::uint32_t>(m_stream, floatBits(v)); }
bool File::write(double v) { return writeLE<std::uint64_t>(m_stream, doubleBits(v)); }
bool File::write(bool v) { return writeLE<std::uint8_t>(m_stream, v ? 1 : 0); }

bool File::read(Vec2& v) {
    Vec2 r;
    if (!read(r.x) || !read(r.y)) return false;
    v = r;
    return true;
}
bool File::read(Vec3& v) {
    Vec3 r;
    if (!read(r.x) || !read(r.y) || !read(r.z)) return false;
    v = r;
    return true;
}
bool File::read(Vec4& v) {
    Vec4 r;
    if (!read(r.x) || !read(r.y) || !read(r.z) || !read(r.w)) return false;
    v = r;
    return true;
}

// Vectors go out in one block; the result tells whether the stream accepted any byte.
template <unsigned int N>
static bool writeFloats(IStream* s, const float (&values)[N]) {
    unsigned char bytes[4 * N];
    for (unsigned int i = 0; i < N; ++i) putLE<std::uint32_t>(bytes + 4 * i, floatBits(values[i]));
    return s && s->write(bytes, sizeof bytes) > 0;
}
bool File::write(const Vec2& v) { return writeFloats<2>(m_stream, {v.x, v.y}); }
bool File::write(const Vec3& v) { return writeFloats<3>(m_stream, {v.x, v.y, v.z}); }
bool File::write(const Vec4& v) { return writeFloats<4>(m_stream, {v.x, v.y, v.z, v.w}); }

bool File::read(std::string& out, char terminator) {
    if (!m_stream) return false;
    std::string line;
    char c;
    while (m_stream->read(&c, 1) == 1 && c != terminator) line.push_back(c);
    if (line.empty()) return false;
    const std::size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    out = std::move(line);
    return true;
}

bool File::read(std::wstring& out, wchar_t terminator) {
    std::wstring line;
    std::uint32_t unit;
    while (readLE(m_stream, unit) && static_cast<wchar_t>(unit) != terminator) line.push_back(static_cast<wchar_t>(unit));
    const std::size_t zero = line.find(L'\0');
    if (zero != std::wstring::npos) line.resize(zero);
    out = std::move(line);
    return true;
}

bool File::write(const std::string& text) {
    if (text.empty()) return true;
    return write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
}

bool File::write(const std::wstring& text) {
    std::vector<unsigned char> bytes(text.size() * 4);
    for (std::size_t i = 0; i < text.size(); ++i) putLE<std::uint32_t>(&bytes[i * 4], static_cast<std::uint32_t>(text[i]));
    if (bytes.empty()) return true;
    return write(bytes.data(), static_cast<unsigned int>(bytes.size())) == bytes.size();
}

unsigned int File::write(std::ostringstream& text) {
    const std::string s = text.str();
    return s.empty() ? 0 : write(s.data(), static_cast<unsigned int>(s.size()));
}

// ---------------------------------------------------------------------------------------
// Free-standing transfers

bool safeRead(IStream* s, void* buffer, unsigned int count) { return s && s->read(buffer, count) == count; }
bool safeWrite(IStream* s, const void* buffer, unsigned int count) { return s && s->write(buffer, count) == count; }

bool safeRead(IStream* s, bool& v) {
    std::uint8_t u;
    if (!readLE(s, u)) return false;
    v = u != 0;
    return true;
}
bool safeRead(IStream* s, char& v) {
    std::uint8_t u;
    if (!readLE(s, u)) return false;
    v = static_cast<char>(u);
    return true;
}
bool safeRead(IStream* s, unsigned char& v) { return readLE(s, v); }
bool safeRead(IStream* s, short& v) {
    std::uint16_t u;
    if (!readLE(s, u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}
bool safeRead(IStream* s, unsigned short& v) { return readLE(s, v); }
bool safeRead(IStream* s, int& v) {
    std::uint32_t u;
    if (!readLE(s, u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}
bool safeRead(IStream* s, unsigned int& v) {
    std::uint32_t u;
    if (!readLE(s, u)) return false;
    v = u;
    return true;
}
bool safeRead(IStream* s, float& v) {
    std::uint32_t u;
    if (!readLE(s, u)) return false;
    v = bitsFloat(u);
    return true;
}
bool safeRead(IStream* s, double& v) {
    std::uint64_t u;
    if (!readLE(s, u)) return false;
    v = bitsDouble(u);
    return true;
}
bool safeRead(IStream* s, long long& v) {
    std::uint64_t u;
    if (!readLE(s, u)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
}
bool safeRead(IStream* s, unsigned long long& v) {
    std::uint64_t u;
    if (!readLE(s, u)) return false;
    v = u;
    return true;
}

bool safeRead(IStream* s, std::string& v) {
    int length;
    if (!safeRead(s, length)) return false;
    if (length < 0 || length > 999999) return false;
    if (length == 0) {
        v.clear();
        return true;
    }
    v.resize(static_cast<std::size_t>(length));
    return safeRead(s, v.data(), static_cast<unsigned int>(length));
}

bool safeRead(IStream* s, std::wstring& v) {
    int length;
    if (!safeRead(s, length)) return false;
    if (length < 0 || length > 499999) return false;
    v.clear();
    if (length == 0) return true;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length) * 4);
    const bool ok = safeRead(s, bytes.data(), static_cast<unsigned int>(bytes.size()));
    v.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) v[i] = static_cast<wchar_t>(getLE<std::uint32_t>(&bytes[i * 4]));
    return ok;
}

bool safeWrite(IStream* s, bool v) { return writeLE<std::uint8_t>(s, v ? 1 : 0); }
bool safeWrite(IStream* s, char v) { return writeLE<std::uint8_t>(s, static_cast<std::uint8_t>(v)); }
bool safeWrite(IStream* s, unsigned char v) { return writeLE<std::uint8_t>(s, v); }
bool safeWrite(IStream* s, short v) { return writeLE<std::uint16_t>(s, static_cast<std::uint16_t>(v)); }
bool safeWrite(IStream* s, unsigned short v) { return writeLE<std::uint16_t>(s, v); }
bool safeWrite(IStream* s, int v) { return writeLE<std::uint32_t>(s, static_cast<std::uint32_t>(v)); }
bool safeWrite(IStream* s, unsigned int v) { return writeLE<std::uint32_t>(s, v); }
bool safeWrite(IStream* s, float v) { return writeLE<std::uint32_t>(s, floatBits(v)); }
bool safeWrite(IStream* s, double v) { return writeLE<std::uint64_t>(s, doubleBits(v)); }
bool safeWrite(IStream* s, long long v) { return writeLE<std::uint64_t>(s, static_cast<std::uint64_t>(v)); }
bool safeWrite(IStream* s, unsigned long long v) { return writeLE<std::uint64_t>(s, v); }

bool safeWrite(IStream* s, const std::string& v) {
    if (!safeWrite(s, static_cast<int>(v.size()))) return false;
    return v.empty() || safeWrite(s, v.data(), static_cast<unsigned int>(v.size()));
}

bool safeWrite(IStream* s, const std::wstring& v) {
    if (!safeWrite(s, static_cast<int>(v.size()))) return false;
    std::vector<unsigned char> bytes(v.size() * 4);
    for (std::size_t i = 0; i < v.size(); ++i) putLE<std::uint32_t>(&bytes[i * 4], static_cast<std::uint32_t>(v[i]));
    return bytes.empty() || safeWrite(s, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

bool safeWrite(IStream* s, std::ostringstream& v) { return safeWrite(s, v.str()); }

} // namespace kelo::ruv::io
