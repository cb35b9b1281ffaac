#pragma once
// Reports of the system: a short-lived Debug object is built with a type, its source
// path and line, the message is streamed into it, and its destructor filters and
// delivers the message through the per-type callback. Every delivered type except Info
// and Log ends the process.
//
//   KZR_ERROR << "couldn't open " << name;     // fatal: broken invariants, start-up failures
//   KZR_LOG   << "dropped packet from " << id; // logged, returns
#include <cstdint>
#include <string>

#include "Core/Hash.h"

namespace kelo::ruv {

enum DebugType : std::int32_t {
    DT_Debug = 0,
    DT_Info = 1,
    DT_Warning = 2,
    DT_Assert = 3,
    DT_AssertFatal = 4, // delivered as Assert
    DT_DxAssert = 5,
    DT_Error = 6,
    DT_ErrorFatal = 7,  // delivered as Error
    DT_Log = 8,
};
constexpr int DebugTypeCount = 9;

using DebugCallback = void (*)(DebugType type, const std::string& module, const std::string& file, int line,
                               const std::string& expression, const std::string& message,
                               const std::string& path, void* data);
using DebugModuleList = Hash<std::string, std::string, StringHashFunc>;

// The four process-wide tables (nine entries each). The program points these at its own
// arrays; the AI library points them at the program's, found as named singletons.
extern unsigned char* debugOn;
extern DebugModuleList* debugModules;
extern DebugCallback* zqGlobal_callback;
extern void** zqGlobal_callbackData;

extern unsigned char _debugOn[DebugTypeCount];
extern DebugModuleList _debugModules[DebugTypeCount];
extern DebugCallback _zqGlobal_callback[DebugTypeCount];
extern void* _zqGlobal_callbackData[DebugTypeCount];

class Debug {
public:
    Debug(DebugType type, const std::string& path, int line, const std::string& expression);
    Debug(DebugType type, const char* path, int line, const char* expression = "");
    ~Debug();
    Debug(const Debug&) = delete;
    Debug& operator=(const Debug&) = delete;

    Debug& operator<<(const std::string& v) { m_message += v; return *this; }
    Debug& operator<<(const char* v) { m_message += v ? v : "(null)"; return *this; }
    Debug& operator<<(char v) { m_message += v; return *this; }
    Debug& operator<<(signed char v) { m_message += static_cast<char>(v); return *this; }
    Debug& operator<<(unsigned char v) { m_message += static_cast<char>(v); return *this; }
    Debug& operator<<(bool v) { m_message += v ? '1' : '0'; return *this; }
    Debug& operator<<(short v) { return *this << static_cast<long long>(v); }
    Debug& operator<<(unsigned short v) { return *this << static_cast<unsigned long long>(v); }
    Debug& operator<<(int v) { return *this << static_cast<long long>(v); }
    Debug& operator<<(unsigned int v) { return *this << static_cast<unsigned long long>(v); }
    Debug& operator<<(long v) { return *this << static_cast<long long>(v); }
    Debug& operator<<(unsigned long v) { return *this << static_cast<unsigned long long>(v); }
    Debug& operator<<(long long v);
    Debug& operator<<(unsigned long long v);
    Debug& operator<<(float v) { return *this << static_cast<double>(v); }
    Debug& operator<<(double v); // the standard default formatting (%g, 6 digits)
    Debug& operator<<(const void* v);

    DebugType type() const { return m_type; }
    const std::string& message() const { return m_message; }

private:
    DebugType m_type;
    std::string m_path;
    std::string m_expression;
    std::int32_t m_line;
    std::string m_message;
};

// Splits a source path into the module (the directory that directly holds the file) and
// the file name.
void splitDebugPath(const std::string& path, std::string& module, std::string& file);
const char* debugTypeName(int type);
// The message line: "path(line): Type: module: [(expression) ]message".
std::string formatDebugLine(DebugType type, const std::string& module, int line, const std::string& expression,
                            const std::string& message, const std::string& path);
// The assertion report of Assert and Error messages.
std::string formatAssertionReport(const std::string& module, int line, const std::string& expression,
                                  const std::string& message, const std::string& path);

// Writes all of the text to a file descriptor, unbuffered (short writes continue; an error
// ends the attempt): how reports reach the error stream on the way out of the process.
void writeAllToFd(int fd, const std::string& text);

void setDebugCallback(DebugType type, DebugCallback callback, void* data);
void turnOnAllDebug(int type);
void turnOffAllDebug(int type);
void turnOnDebug(int type, const std::string& module);
void turnOffDebug(int type, const std::string& module);

// Default delivery, used for every type without an installed callback. Before the log
// object exists, fatal messages still reach the error stream.
void internal_debugCallback(DebugType type, const std::string& module, const std::string& file, int line,
                            const std::string& expression, const std::string& message, const std::string& path,
                            void* data);

} // namespace kelo::ruv

#define KZR_DEBUG_MSG(type) ::kelo::ruv::Debug((type), __FILE__, __LINE__, "")
#define KZR_INFO KZR_DEBUG_MSG(::kelo::ruv::DT_Info)
#define KZR_LOG KZR_DEBUG_MSG(::kelo::ruv::DT_Log)
#define KZR_WARNING KZR_DEBUG_MSG(::kelo::ruv::DT_Warning)
#define KZR_ERROR KZR_DEBUG_MSG(::kelo::ruv::DT_Error)
#define KZR_FATAL KZR_DEBUG_MSG(::kelo::ruv::DT_ErrorFatal)
