#include "IO/Console/ConsoleCompiler.h"

#include "IO/Console/Console.h"

namespace kelo::ruv::io {

ConsoleCompiler::ConsoleCompiler(const std::string& fileName, bool forWriting) {
    m_file.open(fileName, forWriting ? FM_Create : FM_Open, forWriting ? FA_Write : FA_Read, 0);
}

void ConsoleCompiler::writeRecord(char type, const std::string& text) {
    if (!m_file.isOpen()) return;
    m_file.write(type);
    m_file.write(static_cast<unsigned int>(text.size()));
    m_file.write(text.data(), static_cast<unsigned int>(text.size()));
}

void ConsoleCompiler::setWorkingDir(const std::string& directory) { writeRecord('W', directory); }

void ConsoleCompiler::addLine(const std::string& line) {
    if (line.rfind("include ", 0) == 0 || line.rfind("run ", 0) == 0 || line.rfind("rem ", 0) == 0) return;
    writeRecord('E', line + "\n");
}

void ConsoleCompiler::executeCompiled() {
    if (!m_file.isOpen() || !mainConsole) return;
    for (;;) {
        char type = 0;
        unsigned int length = 0;
        if (!m_file.read(type) || !m_file.read(length)) return;
        // A length beyond what is left is a damaged record: stop there.
        if (length > m_file.getAvailableBytes()) return;
        std::string text(length, '\0');
        if (length && m_file.read(text.data(), length) != length) return;
        if (type == 'W') mainConsole->setWorkingPath(text);
        else mainConsole->executeLine(text, Console::ignoredString_, false, false, false, false, false);
    }
}

} // namespace kelo::ruv::io
