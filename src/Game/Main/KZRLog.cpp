#include "Game/Main/KZRLog.h"

#include <cstdio>
#include <cstdlib>

#include "Game/Utility/BuildNrUtil.h"
#include "Scene/Object/Vars.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"
#include "Memory/Memory.h"

namespace kelo::ruv {

namespace {

int* hackIgnoreAsserts = Vars::getInt("hack-ignore-asserts", 0);

constexpr DebugType CallbackTypes[] = {DT_Debug, DT_Warning, DT_Assert, DT_DxAssert, DT_Info, DT_Error, DT_Log};

void writeStream(io::IStream* stream, const std::string& text) {
    if (stream && !text.empty()) stream->write(text.data(), static_cast<unsigned int>(text.size()));
}

std::string workingFile() {
    return io::mainConsole ? io::mainConsole->getWorkingFile() : std::string();
}

} // namespace

KZRLog::KZRLog() : m_mainThread(std::this_thread::get_id()) {
    memory::register_err_callback(&KZRLog::memoryDebugCallback);
}

KZRLog::~KZRLog() {
    closeFiles();
    memory::register_err_callback(nullptr);
    for (DebugType t : CallbackTypes) setDebugCallback(t, nullptr, nullptr);
}

bool KZRLog::initDebugCallback() {
    for (DebugType t : CallbackTypes) setDebugCallback(t, &KZRLog::debugCallback, this);
    return true;
}

io::IStream* KZRLog::openLog(const std::string& path, bool append) {
    if (!io::fileManager) return nullptr;
    io::IStream* s = io::fileManager->open(path, append ? io::FM_OpenOrCreate : io::FM_Create, io::FA_Write, 0);
    if (s && append) {
        if (auto* nl = static_cast<io::INonlinearStream*>(s->queryInterface(io::IID_INonlinearStream)))
            nl->seek(io::SOEnd, 0);
    }
    return s;
}

bool KZRLog::initLogFiles(const std::string& directory) {
    closeFiles();
    io::IStream* debugLog = openLog(directory + "Logs/kzr_debug.log", false);
    io::IStream* pureLog = openLog(directory + "Logs/kzr.log", false);
    MutexLock lock(m_lock);
    m_debugLogName = "kzr_debug";
    m_pureLogName = "kzr";
    m_debugLog = debugLog;
    m_pureLog = pureLog;
    // A log that cannot be opened leaves the server without that file, not without a start.
    return true;
}

void KZRLog::closeFiles() {
    io::IStream* d;
    io::IStream* p;
    {
        MutexLock lock(m_lock);
        d = m_debugLog;
        p = m_pureLog;
        m_debugLog = nullptr;
        m_pureLog = nullptr;
    }
    if (d) {
        d->flushWrite();
        d->release();
    }
    if (p) {
        p->flushWrite();
        p->release();
    }
}

void KZRLog::addLogEntry(DebugType, const std::string& text) {
    MutexLock lock(m_lock);
    writeStream(m_debugLog, text);
}

void KZRLog::addPureLogEntry(const std::string& text) {
    MutexLock lock(m_lock);
    writeStream(m_pureLog, text);
}

void KZRLog::flushWrite() {
    MutexLock lock(m_lock);
    if (m_debugLog) m_debugLog->flushWrite();
    if (m_pureLog) m_pureLog->flushWrite();
}

void KZRLog::renameAndReOpenPureLog(const std::string& directory, const std::string& suffix) {
    struct Entry {
        io::IStream** stream;
        std::string* name;
    } entries[] = {{&m_pureLog, &m_pureLogName}, {&m_debugLog, &m_debugLogName}};
    for (Entry& e : entries) {
        io::IStream* old;
        {
            MutexLock lock(m_lock);
            old = *e.stream;
            *e.stream = nullptr;
        }
        if (!old) continue;
        old->flushWrite();
        old->release();
        if (!io::fileManager) continue;
        const std::string base = directory + "Logs/" + *e.name;
        const std::string target = base + "_" + suffix + ".log";
        if (io::fileManager->fileExists(target)) io::fileManager->deleteFile(target);
        if (!io::fileManager->moveFile(base + ".log", target)) continue;
        *e.name += "_" + suffix;
        io::IStream* reopened = openLog(target, true);
        MutexLock lock(m_lock);
        *e.stream = reopened;
    }
}

void KZRLog::displayErrorWindow(const std::string& report) {
    flushWrite();
    if (*hackIgnoreAsserts == 1) return;
    writeAllToFd(2, "FATAL ERROR: " + report + "\n");
    std::fflush(nullptr);
    // Other threads may still run: end at once, without static destructors.
    std::_Exit(1);
}

void KZRLog::consoleOutput(const std::string& text) {
    if (std::this_thread::get_id() != m_mainThread) {
        MutexLock lock(m_lock);
        // Bounded: a thread that floods the log cannot exhaust memory before the next pass.
        if (m_pendingConsole.size() < 1000) m_pendingConsole.push_back(text);
        return;
    }
    if (io::mainConsole) io::mainConsole->output(text);
}

void KZRLog::flushPendingConsoleOutput() {
    std::vector<std::string> lines;
    {
        MutexLock lock(m_lock);
        if (m_pendingConsole.empty()) return;
        lines.swap(m_pendingConsole);
    }
    if (!io::mainConsole) return;
    for (const std::string& l : lines) io::mainConsole->output(l);
}

std::string KZRLog::buildReport(const std::string& module, int line, const std::string& expression,
                                const std::string& message, const std::string& path) {
    std::string s = "Debug assertion failed!\n\n";
    s += "Version: " + std::string(BuildNrUtil::getBuildNrString()) + " Build date:implement unix date here\n";
    s += "Module: " + module + "\n";
    s += "File: " + path + "\n";
    s += "Line: " + std::to_string(line) + "\n\n";
    if (!expression.empty()) s += "Expression: " + expression + "\n";
    if (!message.empty()) s += "Text: " + message + "\n";
    s += "\n";
    s += "Current confile:" + workingFile() + "\n";
    return s;
}

std::string KZRLog::buildDxReport(const std::string& module, int line, const std::string& expression,
                                  const std::string& message, const std::string& path) {
    std::string s = "Debug assertion failed!\n\n";
    s += "Module: " + module + "\n";
    s += "File: " + path + "\n";
    s += "Line: " + std::to_string(line) + "\n\n";
    if (!message.empty()) s += "Text: " + message + "\n";
    if (!expression.empty()) {
        const std::size_t nl = expression.find('\n');
        s += "Hres: " + expression.substr(0, nl) + "\n";
        s += "ErrorString: " + (nl == std::string::npos ? std::string() : expression.substr(nl + 1)) + "\n";
    }
    s += "\n";
    return s;
}

void KZRLog::debugCallback(DebugType type, const std::string& module, const std::string&, int line,
                           const std::string& expression, const std::string& message, const std::string& path,
                           void* data) {
    KZRLog* log = static_cast<KZRLog*>(data);
    if (log && log->m_debugCallbackDisabled &&
        (type == DT_Debug || type == DT_Info || type == DT_Warning || type == DT_Log))
        return;

    if (log) {
        if (type == DT_Log) log->addPureLogEntry(message + "\n");
        else log->addLogEntry(type, formatDebugLine(type, module, line, expression, message, path));
    }

    switch (type) {
    case DT_Info:
        if (log) log->consoleOutput(message + "\n");
        else if (io::mainConsole) io::mainConsole->output(message + "\n");
        break;
    case DT_Warning: {
        const std::string text = std::string(debugTypeName(type)) + "[" + module + "] : " + message + "\n";
        if (log) log->consoleOutput(text);
        else if (io::mainConsole) io::mainConsole->output(text);
        break;
    }
    case DT_Assert:
    case DT_Error:
    case DT_DxAssert: {
        const std::string report = type == DT_DxAssert ? buildDxReport(module, line, expression, message, path)
                                                       : buildReport(module, line, expression, message, path);
        if (log) log->addPureLogEntry(report);
        if (!log || !log->m_doNotDisplay) {
            if (log) log->displayErrorWindow(report);
            else if (*hackIgnoreAsserts != 1) {
                writeAllToFd(2, "FATAL ERROR: " + report + "\n");
                std::_Exit(1);
            }
        } else if (log->m_exitInstead) {
            std::_Exit(0);
        }
        break;
    }
    default: break;
    }
}

void KZRLog::memoryDebugCallback(bool ok, const char* message) {
    if (ok) return;
    Debug(DT_ErrorFatal, __FILE__, __LINE__, "") << (message ? message : "");
}

} // namespace kelo::ruv
