#pragma once
// Little-endian field access for collision mesh files. The reader parses a file held in
// memory and knows how many bytes are left, so every count can be checked against the space it claims before anything is
// allocated; the first short read or refused value marks it failed for good.
#include <cstdint>
#include <string>

namespace kelo::ruv::io {
class INonlinearStream;
class IStream;
} // namespace kelo::ruv::io

namespace kelo::ruv {
struct Vec3;
}

namespace kelo::ruv::world {

// Reads a whole stream into memory (the mesh reader parses from there); false when the
// stream gives fewer bytes than its size claims.
bool readWholeStream(io::IStream* stream, std::string& out);

class MeshReader {
public:
    MeshReader(const void* data, std::uint64_t size)
        : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

    bool ok() const { return m_ok; }
    // Bytes between the position and the end of the stream.
    std::uint64_t left() const;
    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool f32(float& v);
    // A finite float (NaN and infinities are refused).
    bool finite(float& v);
    bool vec3(Vec3& v);
    // Reads n bytes; false (nothing partial reported as success) when fewer are left.
    bool bytes(void* out, std::uint64_t n);
    bool skip(std::uint64_t n);
    // n elements of size bytes each fit in what is left.
    bool fits(std::uint64_t n, std::uint64_t size) const { return n <= left() / (size ? size : 1); }
    // Marks the reader failed and remembers the first reason.
    bool refuse(const std::string& why);
    const std::string& reason() const { return m_reason; }
    std::uint64_t position() const;

private:
    const unsigned char* m_data;
    std::uint64_t m_size;
    std::uint64_t m_pos = 0;
    bool m_ok = true;
    std::string m_reason;
};

class MeshWriter {
public:
    explicit MeshWriter(io::IStream* stream) : m_stream(stream) {}
    // Appends to a string instead (tools and tests).
    explicit MeshWriter(std::string* sink) : m_sink(sink) {}
    bool ok() const { return m_ok; }
    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void s32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void vec3(const Vec3& v);
    void bytes(const void* data, std::uint64_t n);

private:
    io::IStream* m_stream = nullptr;
    std::string* m_sink = nullptr;
    bool m_ok = true;
};

} // namespace kelo::ruv::world
