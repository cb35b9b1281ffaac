#pragma once
// Records the lines a console runs into a file of records and replays them. Each record is
// one byte ('W' a working directory, 'E' a line to run), a 32-bit length and that many bytes.
// The server never attaches one to its console.
#include <string>

#include "IO/File/File.h"

namespace kelo::ruv::io {

class ConsoleCompiler {
public:
    // forWriting: create the file for writing; otherwise open it for reading.
    ConsoleCompiler(const std::string& fileName, bool forWriting);
    bool isOpen() const { return m_file.isOpen(); }
    void setWorkingDir(const std::string& directory);
    // Lines that start "include ", "run " or "rem " are not recorded.
    void addLine(const std::string& line);
    // Replays the records through the main console.
    void executeCompiled();

private:
    void writeRecord(char type, const std::string& text);
    File m_file;
};

} // namespace kelo::ruv::io
