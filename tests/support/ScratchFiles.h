#pragma once
// Scratch space on the disk for tests: a fresh directory that is the working directory while
// it lives, and the same with a file manager over the disk as the process's io::fileManager.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"

namespace kzrtest {

inline void removeTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") removeTree(path + "/" + n);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

inline std::string readDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A new file manager over the disk (the POSIX file system as its base); the one reference
// is the caller's.
inline kelo::ruv::io::FileManager* newDiskFileManager() {
    auto* files = new kelo::ruv::io::FileManager();
    auto* fs = new kelo::ruv::io::UnixFileSystem();
    files->setBaseSystem(fs);
    fs->release();
    return files;
}

// A fresh directory that is the working directory while the object lives.
class ScratchDir {
public:
    ScratchDir() {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) m_old = cwd;
        char templ[] = "/tmp/kzr_io_XXXXXX";
        m_path = mkdtemp(templ);
        if (chdir(m_path.c_str()) != 0) std::abort();
    }
    ~ScratchDir() {
        if (chdir(m_old.c_str()) != 0) std::abort();
        removeTree(m_path);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_old, m_path;
};

// A scratch directory with a file manager over the disk installed as io::fileManager; the
// file manager in place before comes back after.
class ScratchFileManager {
public:
    ScratchFileManager() : m_previous(kelo::ruv::io::fileManager), m_files(newDiskFileManager()) {
        kelo::ruv::io::fileManager = m_files;
    }
    ~ScratchFileManager() {
        kelo::ruv::io::fileManager = m_previous;
        m_files->release();
    }
    ScratchFileManager(const ScratchFileManager&) = delete;
    ScratchFileManager& operator=(const ScratchFileManager&) = delete;
    const std::string& path() const { return m_dir.path(); }

private:
    ScratchDir m_dir; // entered before the file manager exists, left after it is gone
    kelo::ruv::io::IFileManager* m_previous;
    kelo::ruv::io::FileManager* m_files;
};

} // namespace kzrtest
