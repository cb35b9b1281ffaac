#pragma once
// Read-only zip content archives: the handler recognises the extensions, the archive
// reads the central directory once into an index and answers from it, and large entries
// are decompressed on demand by a stream of their own.
#include <list>
#include <map>
#include <string>

#include <minizip/unzip.h>

#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv::io {

class ZipArchiveHandler : public IArchiveHandler {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;
    IArchive* open(const std::string& archiveFileName, IFileSystem* baseSystem, bool forWriting) override;
    std::string getExtensions() override { return "ZIP PK3"; }
    bool canWrite() override { return false; }
};

class ZipArchive : public IArchive {
    KZR_IMPLEMENT_REFCOUNT
public:
    // Entries up to this size are decompressed at once into a memory stream.
    static constexpr unsigned int MaxMemoryEntrySize = 65535;
    static constexpr unsigned int HandleBufferSize = 65536;

    struct Entry {
        unz_file_info info;
        unz_file_pos position;
    };
    struct FileHandle {
        unzFile file = nullptr;
        unsigned char* buffer = nullptr;
        ~FileHandle();
    };

    explicit ZipArchive(ZipArchiveHandler* handler);
    ~ZipArchive() override;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    // Opening of the archive file itself, by the handler.
    bool open(const std::string& archiveFileName, IFileSystem* baseSystem, bool forWriting);

    IStream* open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& name) override;
    bool deleteFile(const std::string&) override { return false; }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    bool readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) override;
    bool writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) override;
    unsigned int findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) override;
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    bool compareFileTime(const std::string& a, const std::string& b) override;
    bool getFullFileName(std::string& name) override;
    bool update() override { return true; }
    std::string getHomeSubstitution() override { return std::string(); }
    std::string getRootSubstitution() override { return std::string(); }

    IArchiveHandler* getHandler() override { return m_handler; }
    const std::string& getFilename() override { return m_filename; }
    void setPath(const std::string& mountPoint) override { m_mountPath = mountPoint; }

    // The handle pool: each reader works on a library handle of its own.
    FileHandle* takeHandle();
    void giveBackHandle(FileHandle* handle);
    // Positions the handle on the entry and opens it for decompression.
    static bool openEntry(FileHandle* handle, const Entry& entry);

    std::size_t getEntryCount() const { return m_index.size(); }

private:
    bool readEntries(unzFile file);
    // The index key of a name: lower case, '/' separators, the mount path cut off.
    bool fitName(const std::string& name, std::string& key) const;
    const Entry* findEntry(const std::string& name) const;
    // Decompresses the whole entry into dst; true when exactly its size arrived intact.
    bool readWhole(const Entry& entry, void* dst);

    ZipArchiveHandler* m_handler;
    std::string m_filename;
    std::string m_mountPath;
    std::map<std::string, Entry> m_index;
    std::list<FileHandle*> m_idle;
    std::list<FileHandle> m_handles;
};

class ZipReadStream : public INonlinearStream {
    KZR_IMPLEMENT_REFCOUNT
public:
    ZipReadStream(ZipArchive* archive, const ZipArchive::Entry* entry);
    ~ZipReadStream() override;
    ZipReadStream(const ZipReadStream&) = delete;
    ZipReadStream& operator=(const ZipReadStream&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* buffer, unsigned int count) override;
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override;
    IStream* clone() override;
    bool canRead() override { return true; }
    bool canWrite() override { return false; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override { return m_position; }
    unsigned int getSize() override { return static_cast<unsigned int>(m_entry->info.uncompressed_size); }
    std::string getName() { return "Name not stored per zipStream"; }

private:
    bool rewind();

    ZipArchive* m_archive;
    const ZipArchive::Entry* m_entry;
    ZipArchive::FileHandle* m_handle = nullptr;
    unsigned int m_position = 0;
    unsigned int m_bufferCount = 0;
    unsigned int m_bufferOffset = 0;
    // The entry delivered less than its header promised: nothing more will come.
    bool m_exhausted = false;
};

} // namespace kelo::ruv::io
