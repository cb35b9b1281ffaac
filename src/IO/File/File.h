#pragma once
// The typed reader and writer of the system's own file formats: a file opened by name
// through the file manager, with raw block transfer, seeking and typed fields. Every
// field is written little-endian with a fixed width, with no tags and no alignment.
#include <sstream>
#include <string>

#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv {
struct Vec2;
struct Vec3;
struct Vec4;
} // namespace kelo::ruv

namespace kelo::ruv::io {

class File {
public:
    File() = default;
    File(const std::string& name, FileMode mode, FileAccess access, unsigned int flags = 0);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags = 0);
    bool isOpen() const { return m_stream != nullptr; }
    void close();

    unsigned int read(void* buffer, unsigned int count);
    unsigned int write(const void* buffer, unsigned int count);
    bool seek(SeekOrigin origin, int offset);
    unsigned int getPosition();
    unsigned int getAvailableBytes();
    unsigned int getSize();
    IStream* getStream() const { return m_stream; }

    bool read(unsigned int& v);
    bool read(int& v);
    bool read(unsigned short& v);
    bool read(short& v);
    bool read(unsigned char& v);
    bool read(char& v);
    bool read(float& v);
    bool read(double& v);
    bool read(bool& v);
    bool read(Vec2& v);
    bool read(Vec3& v);
    bool read(Vec4& v);

    bool write(unsigned int v);
    bool write(int v);
    bool write(unsigned short v);
    bool write(short v);
    bool write(unsigned char v);
    bool write(char v);
    bool write(float v);
    bool write(double v);
    bool write(bool v);
    bool write(const Vec2& v);
    bool write(const Vec3& v);
    bool write(const Vec4& v);

    // The bytes up to the terminator (consumed, not kept), cut at a zero byte; false and
    // out unchanged when no byte came before the terminator or the end. Lines of any
    // length are read whole.
    bool read(std::string& out, char terminator);
    // 32-bit units up to the terminator unit; always true, out always assigned.
    bool read(std::wstring& out, wchar_t terminator);
    bool write(const std::string& text);
    bool write(const std::wstring& text);
    unsigned int write(std::ostringstream& text);

    // The working buffer of the string reads.
    static constexpr unsigned int LineBufferSize = 4096;

private:
    INonlinearStream* nonlinear() const;

    IStream* m_stream = nullptr;
};

// Free-standing transfers over a bare stream. Strings carry a 32-bit signed length prefix.
bool safeRead(IStream* s, void* buffer, unsigned int count);
bool safeWrite(IStream* s, const void* buffer, unsigned int count);
bool safeRead(IStream* s, bool& v);
bool safeRead(IStream* s, char& v);
bool safeRead(IStream* s, unsigned char& v);
bool safeRead(IStream* s, short& v);
bool safeRead(IStream* s, unsigned short& v);
bool safeRead(IStream* s, int& v);
bool safeRead(IStream* s, unsigned int& v);
bool safeRead(IStream* s, float& v);
bool safeRead(IStream* s, double& v);
bool safeRead(IStream* s, long long& v);
bool safeRead(IStream* s, unsigned long long& v);
bool safeRead(IStream* s, std::string& v);
bool safeRead(IStream* s, std::wstring& v);
bool safeWrite(IStream* s, bool v);
bool safeWrite(IStream* s, char v);
bool safeWrite(IStream* s, unsigned char v);
bool safeWrite(IStream* s, short v);
bool safeWrite(IStream* s, unsigned short v);
bool safeWrite(IStream* s, int v);
bool safeWrite(IStream* s, unsigned int v);
bool safeWrite(IStream* s, float v);
bool safeWrite(IStream* s, double v);
bool safeWrite(IStream* s, long long v);
bool safeWrite(IStream* s, unsigned long long v);
bool safeWrite(IStream* s, const std::string& v);
bool safeWrite(IStream* s, const std::wstring& v);
bool safeWrite(IStream* s, std::ostringstream& v);

} // namespace kelo::ruv::io
