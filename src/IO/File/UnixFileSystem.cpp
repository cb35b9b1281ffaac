#include "IO/File/UnixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "Core/Debug.h"
#include "Core/StringUtil.h"

namespace kelo::ruv::io {

namespace {

void buildFileInfo(FileInfo* info, const struct stat* st) {
    info->isDirectory = S_ISDIR(st->st_mode);
    info->size = static_cast<std::uint32_t>(st->st_size);
    info->time0 = info->time1 = info->time2 = 0;
}

// Directories already entered by one listing, so that a symbolic link back up the tree
// cannot make it run forever.
using VisitedDirs = std::set<std::pair<dev_t, ino_t>>;

unsigned int listDirectory(const std::string& dir, std::size_t baseLength, bool recursive, std::list<FileInfo>& out,
                           VisitedDirs& visited) {
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    unsigned int count = 0;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = dir + "/" + name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;
        FileInfo info;
        info.name = full.substr(baseLength + 1);
        buildFileInfo(&info, &st);
        out.push_back(info);
        ++count;
        if (recursive && S_ISDIR(st.st_mode) && visited.insert({st.st_dev, st.st_ino}).second)
            count += listDirectory(full, baseLength, recursive, out, visited);
    }
    closedir(d);
    return count;
}

} // namespace

// ---------------------------------------------------------------------------------------
// UnixFileStream

UnixFileStream::UnixFileStream(UnixFileSystem* fileSystem) : m_fileSystem(fileSystem) {}

UnixFileStream::~UnixFileStream() {
    if (m_fd >= 0) ::close(m_fd);
}

IBase* UnixFileStream::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream) return this;
    return nullptr;
}

bool UnixFileStream::open(const std::string& diskName, FileMode mode, FileAccess access, unsigned int) {
    int flags = O_RDONLY;
    if (access == FA_ReadWrite) flags = O_RDWR;
    else if (access == FA_Write) flags = O_WRONLY;
    switch (mode) {
    case FM_Create: flags |= O_CREAT | O_TRUNC; break;
    case FM_CreateNew: flags |= O_CREAT | O_EXCL | O_TRUNC; break;
    case FM_OpenOrCreate: flags |= O_CREAT; break;
    default: break;
    }
    if (mode == FM_Create || mode == FM_CreateNew) UnixFileSystem::createDirectory(extractFilePath(diskName, '/'));
    // Non-blocking only while opening: a named pipe must not stall the server.
    const int fd = ::open(diskName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Directories, devices and pipes are not files of the name space.
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_access = access;
    return true;
}

unsigned int UnixFileStream::read(void* buffer, unsigned int count) {
    unsigned int done = 0;
    char* dst = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_fd, dst + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned int>(n);
    }
    return done;
}

unsigned int UnixFileStream::write(const void* buffer, unsigned int count) {
    unsigned int done = 0;
    const char* src = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_fd, src + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned int>(n);
    }
    return done;
}

bool UnixFileStream::skip(unsigned int count) { return lseek(m_fd, static_cast<off_t>(count), SEEK_CUR) != -1; }

bool UnixFileStream::seek(SeekOrigin origin, int offset) {
    const int whence = origin == SOBegin ? SEEK_SET : (origin == SOEnd ? SEEK_END : SEEK_CUR);
    return lseek(m_fd, offset, whence) != -1;
}

unsigned int UnixFileStream::getPosition() {
    const off_t p = lseek(m_fd, 0, SEEK_CUR);
    return p < 0 ? 0 : static_cast<unsigned int>(p);
}

unsigned int UnixFileStream::getSize() {
    const off_t here = lseek(m_fd, 0, SEEK_CUR);
    if (here < 0) return 0;
    const off_t end = lseek(m_fd, 0, SEEK_END);
    if (end < 0) return 0;
    if (lseek(m_fd, here, SEEK_SET) < 0) return 0;
    return static_cast<unsigned int>(end);
}

unsigned int UnixFileStream::getAvailableBytes() {
    const unsigned int size = getSize();
    const unsigned int position = getPosition();
    return position < size ? size - position : 0;
}

IStream* UnixFileStream::clone() {
    const int fd = dup(m_fd);
    if (fd < 0) return nullptr;
    UnixFileStream* copy = new UnixFileStream(m_fileSystem);
    copy->m_fd = fd;
    copy->m_access = m_access;
    return copy;
}

// ---------------------------------------------------------------------------------------
// UnixFileSystem

UnixFileSystem::UnixFileSystem() = default;
UnixFileSystem::~UnixFileSystem() = default;

IBase* UnixFileSystem::create(unsigned int iid, IBase* outer) { return createInstanceOf<UnixFileSystem>(iid, outer); }

IBase* UnixFileSystem::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IFileSystem) return this;
    return nullptr;
}

void UnixFileSystem::fixUnixPath(std::string& path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

void UnixFileSystem::setVerbatimPrefixes(const std::list<std::string>& prefixes) {
    m_verbatim.clear();
    for (const std::string& p : prefixes) {
        std::string fixed = getFixPath(p, '/');
        if (!fixed.empty()) m_verbatim.push_back(fixed);
    }
}

std::string UnixFileSystem::verbatimFileKey(const std::string& name) {
    std::string key = getFixPathDelimiters(name, '/');
    goUpInPath(key);
    return key;
}

void UnixFileSystem::setVerbatimFiles(const std::list<std::string>& files) {
    m_verbatimFiles.clear();
    for (const std::string& f : files) {
        std::string key = verbatimFileKey(f);
        if (!key.empty() && key.back() != '/') m_verbatimFiles.push_back(std::move(key));
    }
}

std::string UnixFileSystem::toDiskPath(const std::string& name) const {
    if (!m_verbatimFiles.empty()) {
        const std::string key = verbatimFileKey(name);
        for (const std::string& f : m_verbatimFiles)
            if (equalsIgnoreCase(key, f)) return f;
    }
    std::string path = name;
    std::size_t keep = 0;
    const std::string* spelling = nullptr;
    auto consider = [&](const std::string& p) {
        if (p.size() > keep && path.size() >= p.size() &&
            equalsIgnoreCase(getFixPathDelimiters(path.substr(0, p.size()), '/'), p)) {
            keep = p.size();
            spelling = &p;
        }
    };
    for (const std::string& p : m_verbatim) consider(p);
    // An absolute name inside the working directory keeps the directory's own spelling.
    std::string cwd;
    if (isPathAbsolute(getFixPathDelimiters(path, '/'))) {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer)) {
            cwd = getFixPath(buffer, '/');
            consider(cwd);
        }
    }
    std::string rest = path.substr(keep);
    fixUnixPath(rest);
    return spelling ? *spelling + rest : rest;
}

bool UnixFileSystem::createDirectory(const std::string& path) {
    for (std::size_t i = path.find('/'); i != std::string::npos; i = path.find('/', i + 1)) {
        if (i == 0) continue;
        const std::string prefix = path.substr(0, i);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

IStream* UnixFileSystem::open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) {
    UnixFileStream* stream = new UnixFileStream(this);
    if (!stream->open(toDiskPath(name), mode, access, flags)) {
        stream->release();
        return nullptr;
    }
    return stream;
}

bool UnixFileSystem::fileExists(const std::string& name) {
    struct stat st;
    return stat(toDiskPath(name).c_str(), &st) == 0;
}

bool UnixFileSystem::deleteFile(const std::string& name) { return unlink(toDiskPath(name).c_str()) == 0; }

bool UnixFileSystem::moveFile(const std::string& from, const std::string& to) {
    return rename(toDiskPath(from).c_str(), toDiskPath(to).c_str()) == 0;
}

// A real copy of the bytes: the copy is a file of its own, so changing it later never
// changes the source. An existing destination is never replaced.
bool UnixFileSystem::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (failIfExists && fileExists(to)) return false;
    const std::string src = toDiskPath(from);
    const std::string dst = toDiskPath(to);
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) { ok = false; break; }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) unlink(dst.c_str());
    return ok;
}

bool UnixFileSystem::readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) {
    IStream* s = open(name, FM_Open, FA_Read, 0);
    if (!s) {
        bytesRead = 0;
        return false;
    }
    UnixFileStream* fs = static_cast<UnixFileStream*>(s);
    const unsigned int fileSize = fs->getSize();
    bytesRead = fs->read(buffer, size < fileSize ? size : fileSize);
    s->release();
    return true;
}

bool UnixFileSystem::writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) {
    createDirectory(extractFilePath(toDiskPath(name), '/'));
    IStream* s = open(name, overwrite ? FM_Create : FM_CreateNew, FA_Write, 0);
    if (!s) return false;
    s->write(data, size);
    s->release();
    return true;
}

unsigned int UnixFileSystem::findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) {
    std::string base = toDiskPath(directory);
    // The walk joins names with '/': a trailing separator of the request is not doubled.
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    VisitedDirs visited;
    struct stat st;
    if (stat(base.c_str(), &st) == 0) visited.insert({st.st_dev, st.st_ino});
    return listDirectory(base, base.size(), recursive, out, visited);
}

bool UnixFileSystem::getFileInfo(const std::string& name, FileInfo& info) {
    struct stat st;
    if (stat(toDiskPath(name).c_str(), &st) != 0) return false;
    info.name = name;
    buildFileInfo(&info, &st);
    return true;
}

bool UnixFileSystem::getFullFileName(std::string& name) {
    char resolved[PATH_MAX];
    if (!realpath(name.c_str(), resolved)) return false;
    name = resolved;
    return true;
}

std::string UnixFileSystem::getHomeSubstitution() {
    // Names come from content and scripts: refused and logged, the server goes on.
    KZR_LOG << "vyr: dedicated servers aren't allowed to write to @HOME@";
    return "/tmp";
}

} // namespace kelo::ruv::io
