#include "IO/File/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/MemStream.h"

namespace kelo::ruv::io {

namespace {

// Entry names that could address something outside the archive's own tree are not
// indexed: absolute names and names with a ".." element.
bool isUnsafeEntryName(const std::string& name) {
    std::string n = getFixPathDelimiters(name, '/');
    if (n.empty() || n[0] == '/') return true;
    if (n.size() >= 2 && n[1] == ':') return true; // drive letter
    std::size_t start = 0;
    while (start <= n.size()) {
        std::size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        if (n.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// The archive file as the zip library reads it: positioned reads (no seek calls) through
// a small window, so that the headers of one entry and its data cost one system call.
struct ArchiveFile {
    static constexpr std::size_t WindowSize = 4096;
    int fd = -1;
    ZPOS64_T position = 0;
    ZPOS64_T size = 0;
    ZPOS64_T windowStart = 0;
    std::size_t windowLength = 0;
    bool failed = false;
    unsigned char window[WindowSize];
};

voidpf ZCALLBACK archiveOpen(voidpf, const void* name, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    const int fd = ::open(static_cast<const char*>(name), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ArchiveFile* f = new ArchiveFile();
    f->fd = fd;
    f->size = static_cast<ZPOS64_T>(st.st_size);
    return f;
}

ssize_t preadFully(int fd, void* buffer, std::size_t n, ZPOS64_T at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = pread(fd, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(at + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return done ? static_cast<ssize_t>(done) : -1;
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

uLong ZCALLBACK archiveRead(voidpf, voidpf stream, void* buffer, uLong size) {
    ArchiveFile* f = static_cast<ArchiveFile*>(stream);
    unsigned char* dst = static_cast<unsigned char*>(buffer);
    uLong done = 0;
    while (done < size) {
        const ZPOS64_T at = f->position;
        if (at >= f->windowStart && at < f->windowStart + f->windowLength) {
            const std::size_t offset = static_cast<std::size_t>(at - f->windowStart);
            std::size_t take = f->windowLength - offset;
            if (take > size - done) take = size - done;
            std::memcpy(dst + done, f->window + offset, take);
            done += take;
            f->position += take;
            continue;
        }
        if (size - done >= ArchiveFile::WindowSize) {
            const ssize_t r = preadFully(f->fd, dst + done, size - done, at);
            if (r < 0) f->failed = true;
            if (r <= 0) break;
            done += static_cast<uLong>(r);
            f->position += static_cast<ZPOS64_T>(r);
            break;
        }
        const ssize_t r = preadFully(f->fd, f->window, ArchiveFile::WindowSize, at);
        if (r < 0) f->failed = true;
        if (r <= 0) break;
        f->windowStart = at;
        f->windowLength = static_cast<std::size_t>(r);
    }
    return done;
}

uLong ZCALLBACK archiveWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK archiveTell(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->position; }

long ZCALLBACK archiveSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    ArchiveFile* f = static_cast<ArchiveFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = f->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = f->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    f->position = base + offset; // offsets wrap as the library computes them (back from the end)
    return 0;
}

int ZCALLBACK archiveClose(voidpf, voidpf stream) {
    ArchiveFile* f = static_cast<ArchiveFile*>(stream);
    ::close(f->fd);
    delete f;
    return 0;
}

int ZCALLBACK archiveError(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def archiveFunctions = {archiveOpen, archiveRead, archiveWrite, archiveTell,
                                        archiveSeek, archiveClose, archiveError, nullptr};

} // namespace

// ---------------------------------------------------------------------------------------
// ZipArchiveHandler

IBase* ZipArchiveHandler::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<ZipArchiveHandler>(iid, outer);
}

IBase* ZipArchiveHandler::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IArchiveHandler) return this;
    return nullptr;
}

IArchive* ZipArchiveHandler::open(const std::string& archiveFileName, IFileSystem* baseSystem, bool forWriting) {
    ZipArchive* archive = new ZipArchive(this);
    if (!archive->open(archiveFileName, baseSystem, forWriting)) {
        archive->release();
        return nullptr;
    }
    return archive;
}

// ---------------------------------------------------------------------------------------
// ZipArchive

ZipArchive::FileHandle::~FileHandle() {
    if (file) unzClose(file);
    delete[] buffer;
}

ZipArchive::ZipArchive(ZipArchiveHandler* handler) : m_handler(handler) { m_handler->addRef(); }

ZipArchive::~ZipArchive() {
    m_idle.clear();
    m_handles.clear();
    m_index.clear();
    m_handler->release();
}

IBase* ZipArchive::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IArchive) return this;
    return nullptr;
}

bool ZipArchive::open(const std::string& archiveFileName, IFileSystem*, bool) {
    m_filename = archiveFileName;
    // Only plain files: a named pipe or a device would stall or never end.
    struct stat st;
    if (stat(m_filename.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FileHandle* handle = takeHandle();
    if (!handle) return false;
    const bool built = readEntries(handle->file);
    // Content archives are outside input: a broken one fails its mount, the server goes on.
    if (!built) KZR_LOG << "couldn't read entries from " << m_filename;
    giveBackHandle(handle);
    return built;
}

bool ZipArchive::readEntries(unzFile file) {
    unz_global_info global;
    if (unzGetGlobalInfo(file, &global) != UNZ_OK) return false;
    if (global.number_entry == 0) return true;
    int status = unzGoToFirstFile(file);
    std::vector<char> name(4096);
    while (status == UNZ_OK) {
        Entry entry;
        if (unzGetCurrentFileInfo(file, &entry.info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // The library leaves an over-long name unterminated: take at most the buffer.
        std::size_t length = entry.info.size_filename < name.size() ? entry.info.size_filename : name.size();
        length = strnlen(name.data(), length);
        std::string key = getLowerCase(std::string(name.data(), length));
        const bool directory = key.empty() || key.back() == '/' || key.back() == '\\';
        if (!directory && length == entry.info.size_filename && !isUnsafeEntryName(key)) {
            if (unzGetFilePos(file, &entry.position) != UNZ_OK) return false;
            m_index.emplace(std::move(key), entry); // the first entry of a name wins
        }
        status = unzGoToNextFile(file);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) return false;
    unzGoToFirstFile(file);
    return true;
}

ZipArchive::FileHandle* ZipArchive::takeHandle() {
    if (!m_idle.empty()) {
        FileHandle* h = m_idle.front();
        m_idle.pop_front();
        return h;
    }
    unzFile file = unzOpen2_64(m_filename.c_str(), &archiveFunctions);
    if (!file) return nullptr;
    m_handles.emplace_back();
    FileHandle* h = &m_handles.back();
    h->file = file;
    h->buffer = new unsigned char[HandleBufferSize];
    return h;
}

void ZipArchive::giveBackHandle(FileHandle* handle) {
    if (!handle) return;
    unzCloseCurrentFile(handle->file);
    m_idle.push_front(handle);
}

bool ZipArchive::openEntry(FileHandle* handle, const Entry& entry) {
    unz_file_pos pos = entry.position;
    return unzGoToFilePos(handle->file, &pos) == UNZ_OK && unzOpenCurrentFile(handle->file) == UNZ_OK;
}

bool ZipArchive::fitName(const std::string& name, std::string& key) const {
    std::string n = name;
    setLowerCase(n);
    fixPathDelimiters(n, '/');
    if (n.compare(0, m_mountPath.size(), m_mountPath) != 0) return false;
    key = n.substr(m_mountPath.size());
    return true;
}

const ZipArchive::Entry* ZipArchive::findEntry(const std::string& name) const {
    std::string key;
    if (!fitName(name, key)) return nullptr;
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second;
}

bool ZipArchive::readWhole(const Entry& entry, void* dst) {
    FileHandle* handle = takeHandle();
    if (!handle) return false;
    if (!openEntry(handle, entry)) {
        giveBackHandle(handle);
        return false;
    }
    const unsigned int size = static_cast<unsigned int>(entry.info.uncompressed_size);
    unsigned int got = 0;
    while (got < size) {
        const int n = unzReadCurrentFile(handle->file, static_cast<unsigned char*>(dst) + got, size - got);
        if (n <= 0) break;
        got += static_cast<unsigned int>(n);
    }
    // Closing checks the CRC once the whole entry was read: damaged data is refused.
    const bool intact = unzCloseCurrentFile(handle->file) == UNZ_OK;
    giveBackHandle(handle);
    return got == size && intact;
}

IStream* ZipArchive::open(const std::string& name, FileMode mode, FileAccess access, unsigned int) {
    if (mode == FM_Create || mode == FM_CreateNew || access == FA_Write || access == FA_ReadWrite) return nullptr;
    const Entry* entry = findEntry(name);
    if (!entry) return nullptr;
    if (entry->info.uncompressed_size > MaxMemoryEntrySize) return new ZipReadStream(this, entry);

    IMemStream* mem = createMemStream();
    if (!mem) return nullptr;
    const unsigned int size = static_cast<unsigned int>(entry->info.uncompressed_size);
    mem->setSize(size);
    unsigned char scratch;
    if (!readWhole(*entry, size ? mem->getPtr() : &scratch)) {
        mem->release();
        return nullptr;
    }
    mem->seek(SOBegin, 0);
    return mem;
}

bool ZipArchive::fileExists(const std::string& name) { return findEntry(name) != nullptr; }

bool ZipArchive::readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) {
    bytesRead = 0;
    const Entry* entry = findEntry(name);
    if (!entry || size < entry->info.uncompressed_size) return false;
    if (!readWhole(*entry, buffer)) return false;
    bytesRead = static_cast<unsigned int>(entry->info.uncompressed_size);
    return true;
}

bool ZipArchive::writeFile(const std::string&, const void*, unsigned int, bool) {
    KZR_ERROR << "ZIP writeFile not impl yet";
    return false;
}

bool ZipArchive::compareFileTime(const std::string&, const std::string&) {
    KZR_ERROR << "";
    return false;
}

bool ZipArchive::getFullFileName(std::string&) {
    KZR_ERROR << "";
    return false;
}

bool ZipArchive::getFileInfo(const std::string& name, FileInfo& info) {
    const Entry* entry = findEntry(name);
    if (!entry) return false;
    info.name = name;
    info.isDirectory = false;
    info.size = static_cast<std::uint32_t>(entry->info.uncompressed_size);
    info.time0 = info.time1 = info.time2 = 0;
    return true;
}

unsigned int ZipArchive::findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) {
    std::string d = getLowerCase(directory);
    fixPath(d, '/');
    out.clear();
    for (const auto& e : m_index) {
        const std::string full = m_mountPath + e.first;
        FileInfo info;
        info.isDirectory = false;
        info.size = static_cast<std::uint32_t>(e.second.info.uncompressed_size);
        if (!recursive) {
            if (!equalsIgnoreCase(extractFilePath(full, '/'), d)) continue;
            info.name = extractFileName(full);
        } else {
            if (full.size() < d.size() || !equalsIgnoreCase(full, d, d.size())) continue;
            info.name = full.substr(d.size());
        }
        out.push_back(info);
    }
    return static_cast<unsigned int>(out.size());
}

// ---------------------------------------------------------------------------------------
// ZipReadStream

ZipReadStream::ZipReadStream(ZipArchive* archive, const ZipArchive::Entry* entry)
    : m_archive(archive), m_entry(entry) {
    m_archive->addRef();
    m_handle = m_archive->takeHandle();
    if (m_handle && !ZipArchive::openEntry(m_handle, *m_entry)) {
        m_archive->giveBackHandle(m_handle);
        m_handle = nullptr;
    }
    m_exhausted = m_handle == nullptr; // delivers nothing
}

ZipReadStream::~ZipReadStream() {
    m_archive->giveBackHandle(m_handle);
    m_archive->release();
}

IBase* ZipReadStream::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream) return this;
    return nullptr;
}

unsigned int ZipReadStream::read(void* buffer, unsigned int n) {
    const unsigned int size = getSize();
    if (m_position >= size || n == 0 || !m_handle || m_exhausted) return 0;
    unsigned char* dst = static_cast<unsigned char*>(buffer);
    unsigned int delivered = 0;
    if (m_bufferOffset < m_bufferCount) {
        const unsigned int held = m_bufferCount - m_bufferOffset;
        if (held >= n) {
            std::memcpy(dst, m_handle->buffer + m_bufferOffset, n);
            m_bufferOffset += n;
            m_position += n;
            return n;
        }
        std::memcpy(dst, m_handle->buffer + m_bufferOffset, held);
        m_bufferOffset = m_bufferCount;
        m_position += held;
        delivered = held;
        dst += held;
        n -= held;
    }
    if (m_position >= size) return delivered;
    if (n < ZipArchive::HandleBufferSize) {
        const unsigned int left = size - m_position;
        const unsigned int want = left < ZipArchive::HandleBufferSize ? left : ZipArchive::HandleBufferSize;
        const int got = unzReadCurrentFile(m_handle->file, m_handle->buffer, want);
        if (got <= 0) {
            m_bufferCount = m_bufferOffset = 0;
            m_exhausted = true;
            return delivered;
        }
        m_bufferCount = static_cast<unsigned int>(got);
        const unsigned int take = m_bufferCount < n ? m_bufferCount : n;
        std::memcpy(dst, m_handle->buffer, take);
        m_bufferOffset = take;
        m_position += take;
        return delivered + take;
    }
    m_bufferCount = m_bufferOffset = 0;
    const unsigned int left = size - m_position;
    const int got = unzReadCurrentFile(m_handle->file, dst, n < left ? n : left);
    if (got <= 0) {
        m_exhausted = true;
        return delivered;
    }
    m_position += static_cast<unsigned int>(got);
    return delivered + static_cast<unsigned int>(got);
}

unsigned int ZipReadStream::write(const void*, unsigned int) {
    KZR_ERROR << "write() not valid on ZipReadStream";
    return 0;
}

bool ZipReadStream::skip(unsigned int count) {
    if (count == 0) return true;
    // Skipped bytes are decompressed through a bounded scratch block, whatever the count.
    std::vector<unsigned char> scratch(count < ZipArchive::HandleBufferSize ? count : ZipArchive::HandleBufferSize);
    while (count) {
        const unsigned int want = count < scratch.size() ? count : static_cast<unsigned int>(scratch.size());
        const unsigned int got = read(scratch.data(), want);
        if (got == 0) return false;
        count -= got;
    }
    return true;
}

unsigned int ZipReadStream::getAvailableBytes() { return m_exhausted ? 0 : getSize() - m_position; }

bool ZipReadStream::rewind() {
    m_bufferCount = m_bufferOffset = 0;
    m_position = 0;
    m_exhausted = false;
    if (!m_handle) return false;
    unzCloseCurrentFile(m_handle->file);
    if (!ZipArchive::openEntry(m_handle, *m_entry)) {
        m_exhausted = true;
        return false;
    }
    return true;
}

// Every seek within [0, size] works: forward by decompressing, backward by reopening the
// entry and skipping, to the end at once.
bool ZipReadStream::seek(SeekOrigin origin, int offset) {
    const unsigned int size = getSize();
    unsigned int target = m_position;
    if (!calcSeek(origin, offset, size, target)) return false;
    if (target == m_position) return true;
    if (target == size && target > m_position) {
        m_position = size;
        m_bufferCount = m_bufferOffset = 0;
        return true;
    }
    // A short step back that the handle's buffer still holds (a reader giving back what it
    // peeked at) moves within the buffer instead of decompressing the entry again.
    if (target < m_position && m_position - target <= m_bufferOffset) {
        m_bufferOffset -= m_position - target;
        m_position = target;
        return true;
    }
    if (target < m_position || m_exhausted) {
        if (!rewind()) return false;
        return skip(target);
    }
    return skip(target - m_position);
}

IStream* ZipReadStream::clone() { return new ZipReadStream(m_archive, m_entry); }

} // namespace kelo::ruv::io
