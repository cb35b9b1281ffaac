#include "Game/Main/KZRConsole.h"

#include "Core/StringUtil.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"

namespace kelo::ruv {

ConsoleKeyBuffer consoleKeyBuffer;

void ConsoleKeyBuffer::push(char key) {
    if (mNumConsoleKeys >= 256) return;
    if (mTail > 255 || mTail < 0) mTail = 0;
    mConsoleBuffer[mTail++] = key;
    if (mTail > 255) mTail = 0;
    ++mNumConsoleKeys;
}

void KZRConsole::outputToConsole(const std::string& text) {
    if (io::mainConsole) io::mainConsole->output(text);
}

std::string KZRConsole::getWorkingFile() {
    return io::mainConsole ? io::mainConsole->getWorkingFile() : std::string();
}

void KZRConsole::runConsoleCommand(const std::string& command) {
    if (command.empty() || !io::mainConsole) return;
    const int access = io::mainConsole->getAccess();
    io::mainConsole->setAccess(1);
    io::mainConsole->executeLine(command + "\n", io::Console::ignoredString_, false, false, false, false, false);
    io::mainConsole->setAccess(access);
}

void KZRConsole::runConsoleFile(const std::string& name) {
    if (!io::mainConsole) return;
    const int access = io::mainConsole->getAccess();
    io::mainConsole->setAccess(1);
    const std::string file = name.find(".con") == std::string::npos ? name + ".con" : name;
    io::mainConsole->run(file, "", "", "", "", "", "", "", "", io::Console::ignoredString_);
    io::mainConsole->setAccess(access);
}

bool KZRConsole::registerConsoleObjects(std::list<ConsoleObject*>& objects) {
    return mainConsoleObjects && mainConsoleObjects->registerConsoleObjects(objects);
}

std::list<std::string>& KZRConsole::getConsoleCommands(const std::string& objectName) {
    m_results.clear();
    if (!mainConsoleObjects) return m_results;
    for (ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        if (o && compareIgnoreCase(o->getObjectName(), objectName.c_str()) == 0 && o->isActive())
            m_results.push_front(o->getFunctionName());
    }
    return m_results;
}

std::list<std::string>& KZRConsole::getVoidConsoleCommands(const std::string& objectName) {
    m_results.clear();
    if (!mainConsoleObjects) return m_results;
    for (ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        if (o && compareIgnoreCase(o->getObjectName(), objectName.c_str()) == 0 && o->isActive() &&
            compareIgnoreCase(o->getReturnType(), "Void") == 0 && o->getMaxNoArgs() == 0)
            m_results.push_front(o->getFunctionName());
    }
    return m_results;
}

void KZRConsole::updateConsole() {
    if (!m_active) return;
    ConsoleKeyBuffer& b = consoleKeyBuffer;
    for (;;) {
        // Wrap before comparing, so that a wrapped write position is not read past.
        if (b.mHead > 255 || b.mHead < 0) b.mHead = 0;
        if (b.mNumConsoleKeys <= 0 && b.mHead == b.mTail) break;
        const char key = b.mConsoleBuffer[b.mHead];
        ++b.mHead;
        if (b.mNumConsoleKeys > 0) --b.mNumConsoleKeys;
        if (key == 0) break;
        if (static_cast<unsigned char>(key) == 0xA7) continue; // the console key itself
        if (io::mainConsole) io::mainConsole->updateAsciiKey(key);
    }
}

void KZRConsole::setConsoleActive(bool active) {
    m_active = active;
    if (io::mainConsole) io::mainConsole->setConsoleActive(active);
}

} // namespace kelo::ruv
