#pragma once
// Shared fixtures of the file tests: files on disk, zip archives made on the spot with
// minizip's writer, and a recorder of Debug messages (the scratch working directory is in
// support/ScratchFiles.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <minizip/zip.h>

#include "Core/Debug.h"
#include "IO/File/ZipArchive.h"
#include "IO/Stream.h"
#include "support/ScratchFiles.h"

namespace kzrtest {

inline void makeDirs(const std::string& path) {
    for (std::size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1))
        mkdir(path.substr(0, i).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// A file manager set up as the engine does: the disk as base, the zip handler, and the mod
// directory "mods/kzr" (made in the working directory) on its path. One reference, the caller's.
inline kelo::ruv::io::FileManager* newModFileManager() {
    makeDirs("mods/kzr");
    kelo::ruv::io::FileManager* files = newDiskFileManager();
    auto* zip = new kelo::ruv::io::ZipArchiveHandler();
    files->addArchiveHandler(zip);
    zip->release();
    files->addPath("mods/kzr");
    return files;
}

inline void writeDiskFile(const std::string& path, const std::string& content) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) makeDirs(path.substr(0, slash));
    std::ofstream(path, std::ios::binary) << content;
}

// What is left to read in a stream, read in pieces of the given size.
inline std::string readAll(kelo::ruv::io::IStream* s, unsigned int piece = 512) {
    std::string out;
    std::vector<char> buf(piece);
    while (unsigned int n = s->read(buf.data(), piece)) out.append(buf.data(), n);
    return out;
}

inline bool diskFileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct ZipEntry {
    std::string name;
    std::string data;
    bool stored = false; // no compression
};

inline bool makeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!z) return false;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : 6) != ZIP_OK)
            return false;
        if (!e.data.empty() && zipWriteInFileInZip(z, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK)
            return false;
        zipCloseFileInZip(z);
    }
    return zipClose(z, nullptr) == ZIP_OK;
}

// Deterministic bytes that compress a little.
inline std::string patternBytes(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((i % 7 == 0) ? 'a' : (x >> 16) & 0xFF);
    }
    return s;
}

// Records Info and Log messages while it lives (fatal types keep their default).
class MessageRecorder {
public:
    MessageRecorder() {
        s_messages.clear();
        kelo::ruv::setDebugCallback(kelo::ruv::DT_Info, record, nullptr);
        kelo::ruv::setDebugCallback(kelo::ruv::DT_Log, record, nullptr);
    }
    ~MessageRecorder() {
        kelo::ruv::setDebugCallback(kelo::ruv::DT_Info, nullptr, nullptr);
        kelo::ruv::setDebugCallback(kelo::ruv::DT_Log, nullptr, nullptr);
    }
    const std::vector<std::pair<kelo::ruv::DebugType, std::string>>& messages() const { return s_messages; }
    bool saw(kelo::ruv::DebugType type, const std::string& text) const {
        for (const auto& m : s_messages)
            if (m.first == type && m.second == text) return true;
        return false;
    }

private:
    static void record(kelo::ruv::DebugType type, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void*) {
        s_messages.emplace_back(type, message);
    }
    static inline std::vector<std::pair<kelo::ruv::DebugType, std::string>> s_messages;
};

} // namespace kzrtest
