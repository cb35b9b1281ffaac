#include "Core/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kelo::ruv {

constinit unsigned char _debugOn[DebugTypeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constinit DebugModuleList _debugModules[DebugTypeCount] = {
    DebugModuleList(3011), DebugModuleList(3011), DebugModuleList(3011), DebugModuleList(3011),
    DebugModuleList(3011), DebugModuleList(3011), DebugModuleList(3011), DebugModuleList(3011),
    DebugModuleList(3011)};
constinit DebugCallback _zqGlobal_callback[DebugTypeCount] = {};
constinit void* _zqGlobal_callbackData[DebugTypeCount] = {};

constinit unsigned char* debugOn = _debugOn;
constinit DebugModuleList* debugModules = _debugModules;
constinit DebugCallback* zqGlobal_callback = _zqGlobal_callback;
constinit void** zqGlobal_callbackData = _zqGlobal_callbackData;

Debug::Debug(DebugType type, const std::string& path, int line, const std::string& expression)
    : m_type(type), m_path(path), m_expression(expression), m_line(line) {}

Debug::Debug(DebugType type, const char* path, int line, const char* expression)
    : m_type(type), m_path(path ? path : ""), m_expression(expression ? expression : ""), m_line(line) {}

Debug& Debug::operator<<(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%lld", v);
    m_message += b;
    return *this;
}
Debug& Debug::operator<<(unsigned long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%llu", v);
    m_message += b;
    return *this;
}
Debug& Debug::operator<<(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    m_message += b;
    return *this;
}
Debug& Debug::operator<<(const void* v) {
    char b[32];
    std::snprintf(b, sizeof b, "%p", v);
    m_message += b;
    return *this;
}

void splitDebugPath(const std::string& path, std::string& module, std::string& file) {
    std::string::size_type p = path.rfind('/');
    if (p == std::string::npos) {
        module = path;
        file = path;
        return;
    }
    file = path.substr(p + 1);
    std::string::size_type q = p == 0 ? std::string::npos : path.rfind('/', p - 1);
    module = q == std::string::npos ? path.substr(0, p) : path.substr(q + 1, p - q - 1);
}

const char* debugTypeName(int type) {
    switch (type) {
    case 0: return "Debug";
    case 1: return "Info";
    case 2: return "Warning";
    case 3: return "Assert";
    case 5: return "DxAssert";
    case 6: return "Error";
    case 8: return "Log";
    default: return "(unknown)";
    }
}

std::string formatDebugLine(DebugType type, const std::string& module, int line, const std::string& expression,
                            const std::string& message, const std::string& path) {
    std::string s = path;
    s += '(';
    s += std::to_string(line);
    s += "): ";
    s += debugTypeName(type);
    s += ": ";
    s += module;
    s += ": ";
    if (type == DT_Assert) {
        s += '(';
        s += expression;
        s += ") ";
    }
    s += message;
    s += '\n';
    return s;
}

std::string formatAssertionReport(const std::string& module, int line, const std::string& expression,
                                  const std::string& message, const std::string& path) {
    std::string s = "Debug assertion failed!\n\nModule: ";
    s += module;
    s += "\nFile: ";
    s += path;
    s += "\nLine: ";
    s += std::to_string(line);
    s += "\n\n";
    if (!expression.empty()) s += "Expression: " + expression + "\n";
    if (!message.empty()) s += "Text: " + message + "\n";
    s += '\n';
    return s;
}

void writeAllToFd(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

namespace {
bool isValidType(int type) { return type >= 0 && type < DebugTypeCount; }
} // namespace

void internal_debugCallback(DebugType type, const std::string& module, const std::string&, int line,
                            const std::string& expression, const std::string& message, const std::string& path,
                            void*) {
    // Info and Log have nowhere to go before the log object exists. A fatal message is
    // about to end the process: say why on the error stream.
    if (type == DT_Info || type == DT_Log) return;
    std::string out = formatDebugLine(type, module, line, expression, message, path);
    if (type == DT_Assert || type == DT_Error) out += formatAssertionReport(module, line, expression, message, path);
    writeAllToFd(2, out);
    if (type == DT_Assert || type == DT_Error) std::abort();
}

Debug::~Debug() {
    DebugType type = m_type;
    if (type == DT_ErrorFatal) type = DT_Error;
    else if (type == DT_AssertFatal) type = DT_Assert;
    if (!isValidType(type)) {
        // Out-of-range types have no table entry; deliver them like an unnamed fatal message.
        std::string module, file;
        splitDebugPath(m_path, module, file);
        internal_debugCallback(type, module, file, m_line, m_expression, m_message, m_path, nullptr);
        std::abort();
    }

    std::string module, file;
    splitDebugPath(m_path, module, file);

    const bool listed = debugModules[type].exists(module);
    const bool pass = debugOn[type] ? !listed : listed;
    if (!pass) return;

    DebugCallback cb = zqGlobal_callback[type];
    if (cb) cb(type, module, file, m_line, m_expression, m_message, m_path, zqGlobal_callbackData[type]);
    else internal_debugCallback(type, module, file, m_line, m_expression, m_message, m_path, nullptr);

    if (type != DT_Info && type != DT_Log) std::abort();
}

void setDebugCallback(DebugType type, DebugCallback callback, void* data) {
    if (!isValidType(type)) return;
    zqGlobal_callback[type] = callback;
    zqGlobal_callbackData[type] = data;
}

void turnOnAllDebug(int type) {
    if (!isValidType(type)) return;
    debugOn[type] = 1;
    debugModules[type].clear();
}

void turnOffAllDebug(int type) {
    if (!isValidType(type)) return;
    debugOn[type] = 0;
    debugModules[type].clear();
}

namespace {
void addModule(int type, const std::string& module) {
    if (!debugModules[type].exists(module)) debugModules[type].insert(module, std::string());
}
} // namespace

void turnOnDebug(int type, const std::string& module) {
    if (!isValidType(type)) return;
    if (debugOn[type]) debugModules[type].remove(module);
    else addModule(type, module);
}

void turnOffDebug(int type, const std::string& module) {
    if (!isValidType(type)) return;
    if (!debugOn[type]) debugModules[type].remove(module);
    else addModule(type, module);
}

} // namespace kelo::ruv
