#pragma once
// The base file system: every disk access of the server. Paths are brought into one
// form before they touch the disk: '/' separators and lower case, except a search-path
// prefix that the operator gave, and a file that the operator named, which are used
// exactly as given.
#include <list>
#include <string>

#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv::io {

class UnixFileSystem;

class UnixFileStream : public INonlinearStream {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit UnixFileStream(UnixFileSystem* fileSystem);
    ~UnixFileStream() override;
    UnixFileStream(const UnixFileStream&) = delete;
    UnixFileStream& operator=(const UnixFileStream&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    // Opens a name already brought into disk form by the file system.
    bool open(const std::string& diskName, FileMode mode, FileAccess access, unsigned int flags);

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* buffer, unsigned int count) override;
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override;
    IStream* clone() override;
    bool canRead() override { return m_access == FA_Read || m_access == FA_ReadWrite; }
    bool canWrite() override { return m_access == FA_Write || m_access == FA_ReadWrite; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override;
    unsigned int getSize() override;

private:
    int m_fd = -1;
    FileAccess m_access = FA_Read;
    UnixFileSystem* m_fileSystem;
};

class UnixFileSystem : public IFileSystem {
    KZR_IMPLEMENT_REFCOUNT
public:
    UnixFileSystem();
    ~UnixFileSystem() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;

    IStream* open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& name) override;
    bool deleteFile(const std::string& name) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) override;
    bool writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) override;
    unsigned int findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) override;
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    bool compareFileTime(const std::string&, const std::string&) override { return true; }
    bool getFullFileName(std::string& name) override;
    bool update() override { return true; }
    std::string getHomeSubstitution() override;
    std::string getRootSubstitution() override { return "."; }

    // '\\' to '/' and A-Z to lower case, in place.
    static void fixUnixPath(std::string& path);
    // Makes every missing directory of the path up to its last '/' (mode 0755).
    static bool createDirectory(const std::string& path);

    // Directories given by the operator (the search paths): a name that begins with one
    // of them, compared without case, keeps that part exactly as the operator wrote it.
    void setVerbatimPrefixes(const std::list<std::string>& prefixes);
    // Files named by the operator (the server's settings and map-list files from the
    // command line): a name equal to one of them, compared without case after '..' is
    // folded, is that file exactly as the operator spelled it. Only the whole name
    // matches, so the case folding of everything beside it is untouched.
    void setVerbatimFiles(const std::list<std::string>& files);
    // The disk form of a name: fixUnixPath outside the verbatim prefix.
    std::string toDiskPath(const std::string& name) const;

    // The comparison form of a verbatim file: '/' separators, '..' folded.
    static std::string verbatimFileKey(const std::string& name);

private:
    std::list<std::string> m_verbatim;
    std::list<std::string> m_verbatimFiles;
};

} // namespace kelo::ruv::io
