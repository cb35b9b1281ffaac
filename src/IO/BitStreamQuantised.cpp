// The quantised encodings of the bit stream: directions, unit quaternions and positions
// relative to a reference point. Quantisers truncate toward zero; the receiver's
// dequantiser relies on that. Raw floats read here from outside that are NaN or infinite
// read as 0.
#include <cmath>

#include "IO/BitStream.h"
#include "Math/Quat.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kEpsilon = 1.1920929e-7f;

int clampBits(int bits) { return bits < 1 ? 1 : (bits > 32 ? 32 : bits); }

// M = 2^bits - 1 (4294967295 at 32 bits), exact in double precision.
double maxOf(int bits) { return bits >= 32 ? 4294967295.0 : static_cast<double>((1ull << bits) - 1); }

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// q = trunc(clamp((a + 1) / 2, 0, 1) * M); NaN counts as -1.
std::uint32_t quantise(float a, int bits) {
    float t = (a + 1.0f) * 0.5f;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return static_cast<std::uint32_t>(static_cast<double>(t) * maxOf(bits));
}

float dequantise(std::uint32_t q, int bits) {
    return static_cast<float>(static_cast<double>(q) / maxOf(bits)) * 2.0f - 1.0f;
}

float snap(float a, int bits) { return std::fabs(static_cast<double>(a)) <= 2.0 / maxOf(bits) ? 0.0f : a; }

// Normalises q by its length when a vector component lies outside [-1, 1].
Quat normaliseIfOutside(const Quat& q) {
    if (std::fabs(q.x) <= 1.0f && std::fabs(q.y) <= 1.0f && std::fabs(q.z) <= 1.0f) return q;
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat(q.x / len, q.y / len, q.z / len, q.w / len);
}

float length(const Vec3& d) { return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z); }

} // namespace

void BitStream::setCompressionVector(const Vec3& v) {
    m_compressionVector[0] = v.x;
    m_compressionVector[1] = v.y;
    m_compressionVector[2] = v.z;
    m_hasCompressionVector = true;
}

bool BitStream::writeQuantised(float a, int bits) {
    bits = clampBits(bits);
    if (bits == 32) return writeFloat(a);
    return writeUInt(quantise(a, bits), static_cast<unsigned int>(bits));
}

float BitStream::readQuantised(int bits) {
    bits = clampBits(bits);
    if (bits == 32) {
        float f = 0.0f;
        readFloat(f);
        return finiteOrZero(f);
    }
    std::uint32_t q = 0;
    readUInt(q, static_cast<unsigned int>(bits));
    return dequantise(q, bits);
}

bool BitStream::writeNormalVector(const Vec3& v, int bits) {
    float z = v.z;
    if (z < -1.0f) z = -1.0f;
    if (z > 1.0f) z = 1.0f;
    const float phi = std::atan2(v.y, v.x);
    const float theta = std::acos(z);
    writeQuantised(phi / kPi, bits);
    return writeQuantised(theta / kPi, bits) && !m_error;
}

Vec3 BitStream::readNormalVector(int bits) {
    bits = clampBits(bits);
    const float a = snap(readQuantised(bits), bits);
    const float b = snap(readQuantised(bits), bits);
    const float phi = a * kPi;
    const float theta = b * kPi;
    return Vec3(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
}

Vec3 BitStream::shrinkNormalVector(const Vec3& v, int bits) {
    bits = clampBits(bits);
    float z = v.z;
    if (z < -1.0f) z = -1.0f;
    if (z > 1.0f) z = 1.0f;
    float p = std::atan2(v.y, v.x) / kPi;
    float t = std::acos(z) / kPi;
    p = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
    t = t < -1.0f ? -1.0f : (t > 1.0f ? 1.0f : t);
    const float phi = dequantise(quantise(p, bits), bits) * kPi;
    const float theta = dequantise(quantise(t, bits), bits) * kPi;
    return Vec3(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
}

bool BitStream::writeUnitQuaternion(const Quat& q, int bits) {
    const Quat n = normaliseIfOutside(q);
    writeQuantised(n.w, bits);
    writeQuantised(n.x, bits);
    writeQuantised(n.y, bits);
    return writeQuantised(n.z, bits) && !m_error;
}

Quat BitStream::readUnitQuaternion(int bits) {
    const float w = readQuantised(bits);
    const float x = readQuantised(bits);
    const float y = readQuantised(bits);
    const float z = readQuantised(bits);
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < kEpsilon) return Quat(0.0f, 0.0f, 0.0f, 1.0f);
    return Quat(x / len, y / len, z / len, w / len);
}

bool BitStream::writeUnitQuaternion3Comp(const Quat& q, int bits) {
    const Quat n = normaliseIfOutside(q);
    writeBool(n.w < 0.0f);
    writeQuantised(n.x, bits);
    writeQuantised(n.y, bits);
    return writeQuantised(n.z, bits) && !m_error;
}

Quat BitStream::readUnitQuaternion3Comp(int bits) {
    bits = clampBits(bits);
    bool negative = false;
    readBool(negative);
    const float x = snap(readQuantised(bits), bits);
    const float y = snap(readQuantised(bits), bits);
    const float z = snap(readQuantised(bits), bits);
    float s = x * x + y * y + z * z;
    if (s > 1.0f) s = 1.0f;
    float w = std::sqrt(1.0f - s);
    if (negative && w > 0.0f) w = -w;
    return Quat(x, y, z, w);
}

// A compressed vector is a class number of classBits bits, then either three raw floats
// (class 0) or, per component, a sign bit and table[class] - 1 magnitude bits counting
// steps of the precision from the reference. The class is the highest one (up to
// topClass) whose magnitude range still holds the distance.
bool BitStream::writeCompressedVectorWith(const Vec3& v, const Vec3& ref, float precision, const std::uint32_t* table,
                                          unsigned int classBits, unsigned int topClass) {
    const float inv = 1.0f / precision;
    const Vec3 d = v - ref;
    const float s = length(d) * inv;
    unsigned int cls = 0;
    for (unsigned int c = topClass; c >= 1; --c) {
        if (s < static_cast<float>(1u << (table[c] - 1))) {
            cls = c;
            break;
        }
    }
    writeUInt(cls, classBits);
    if (cls == 0) {
        writeFloat(v.x);
        writeFloat(v.y);
        return writeFloat(v.z) && !m_error;
    }
    const unsigned int magnitudeBits = table[cls] - 1;
    const float largest = static_cast<float>((1u << magnitudeBits) - 1);
    for (int i = 0; i < 3; ++i) {
        const float c = std::trunc(inv * d[i]);
        // Capped before it becomes an integer: a rounding step past the class's range, or
        // any distance when a negative precision chose the class.
        float m = std::fabs(c);
        if (!(m <= largest)) m = largest;
        writeBool(c < 0.0f);
        writeUInt(static_cast<std::uint32_t>(m), magnitudeBits);
    }
    return !m_error;
}

// The body of a compressed vector whose class number has been read.
Vec3 BitStream::readCompressedVectorBody(std::uint32_t cls, const Vec3& ref, float precision,
                                         const std::uint32_t* table) {
    if (cls == 0) {
        float x = 0, y = 0, z = 0;
        readFloat(x);
        readFloat(y);
        readFloat(z);
        return Vec3(finiteOrZero(x), finiteOrZero(y), finiteOrZero(z));
    }
    const unsigned int magnitudeBits = table[cls] - 1;
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        bool negative = false;
        std::uint32_t m = 0;
        readBool(negative);
        readUInt(m, magnitudeBits);
        const float c = negative ? -static_cast<float>(m) : static_cast<float>(m);
        out[i] = ref[i] + precision * c;
    }
    return out;
}

bool BitStream::writeCompressedVector(const Vec3& v, const Vec3& ref, float precision) {
    return writeCompressedVectorWith(v, ref, precision, m_compressionVectorBitTable, 2, 3);
}

Vec3 BitStream::readCompressedVector(const Vec3& ref, float precision) {
    std::uint32_t cls = 0;
    readUInt(cls, 2);
    return readCompressedVectorBody(cls, ref, precision, m_compressionVectorBitTable);
}

bool BitStream::writeHighCompressedVector(const Vec3& v, const Vec3& ref, float precision) {
    return writeCompressedVectorWith(v, ref, precision, m_highCompressionVectorBitTable, 2, 3);
}

Vec3 BitStream::readHighCompressedVector(const Vec3& ref, float precision) {
    std::uint32_t cls = 0;
    readUInt(cls, 2);
    return readCompressedVectorBody(cls, ref, precision, m_highCompressionVectorBitTable);
}

// The second form spends three class bits; class 7 stands for "at the reference".
bool BitStream::writeCompressedVector2(const Vec3& v, const Vec3& ref, float precision) {
    if (length(v - ref) < kEpsilon) return writeUInt(7, 3);
    return writeCompressedVectorWith(v, ref, precision, m_compressionVectorBitTable2, 3, 6);
}

Vec3 BitStream::readCompressedVector2(const Vec3& ref, float precision) {
    std::uint32_t cls = 0;
    readUInt(cls, 3);
    if (cls == 7) return ref;
    return readCompressedVectorBody(cls, ref, precision, m_compressionVectorBitTable2);
}

bool BitStream::writeCompressedPosition(const Vec3& v, float precision) {
    if (m_hasCompressionVector) {
        const Vec3 ref(m_compressionVector[0], m_compressionVector[1], m_compressionVector[2]);
        return writeCompressedVector(v, ref, precision);
    }
    writeUInt(0, 2);
    writeFloat(v.x);
    writeFloat(v.y);
    return writeFloat(v.z) && !m_error;
}

Vec3 BitStream::readCompressedPosition(float precision) {
    const Vec3 ref(m_compressionVector[0], m_compressionVector[1], m_compressionVector[2]);
    return readCompressedVector(ref, precision);
}

} // namespace kelo::ruv::io
