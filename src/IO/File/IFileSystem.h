#pragma once
// The file-system family: the base file system on disk, archives mounted into the name
// space, the handlers that open archive files, and the file manager that joins them.
#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv::io {

class IStream;

constexpr unsigned int IID_IFileSystem = 0x3F2A91FC;
constexpr unsigned int IID_IArchive = 0x5C7B12FD;
constexpr unsigned int IID_IArchiveHandler = 0x8E4D03FB;
constexpr unsigned int IID_IFileManager = 3422635771u;

constexpr unsigned int CID_FileManager = 2677322748u;
constexpr unsigned int CID_UnixFileSystem = 3230030076u;
constexpr unsigned int CID_ZipArchiveHandler = 4289832698u;

enum FileMode : std::int32_t {
    FM_Create = 0,       // create, or truncate an existing file; missing directories are made
    FM_CreateNew = 1,    // create; fails when the file exists; missing directories are made
    FM_Open = 2,         // open an existing file
    FM_OpenOrCreate = 3, // open, creating the file when it is missing
};

enum FileAccess : std::int32_t {
    FA_Read = 0,
    FA_ReadWrite = 1,
    FA_Write = 2,
};

enum FileResolveMode : std::int32_t {
    FRM_Any = 0,          // reads fall back from the archives to the search paths
    FRM_ArchivesOnly = 1, // reads are answered by the archives only (except @ROOT@/@HOME@ names)
};
std::ostream& operator<<(std::ostream& os, FileResolveMode mode);

struct FileInfo {
    std::string name;
    bool isDirectory = false;
    std::uint32_t size = 0;
    std::uint64_t time0 = 0;
    std::uint64_t time1 = 0;
    std::uint64_t time2 = 0;
};

class IFileSystem : public IBase {
public:
    virtual bool init() { return true; }
    virtual bool isLastFileOpenedFromArchive() { return false; }
    // A stream with one reference for the caller, or null.
    virtual IStream* open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) = 0;
    virtual bool fileExists(const std::string& name) = 0;
    virtual bool deleteFile(const std::string& name) = 0;
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;
    virtual bool copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual bool readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) = 0;
    virtual bool writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) = 0;
    virtual unsigned int findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) = 0;
    virtual bool getFileInfo(const std::string& name, FileInfo& info) = 0;
    virtual bool compareFileTime(const std::string& a, const std::string& b) = 0;
    virtual bool getFullFileName(std::string& name) = 0;
    virtual bool update() = 0;
    virtual std::string getHomeSubstitution() = 0;
    virtual std::string getRootSubstitution() = 0;
};

class IArchiveHandler;

class IArchive : public IFileSystem {
public:
    virtual IArchiveHandler* getHandler() = 0;
    virtual const std::string& getFilename() = 0;
    virtual void setPath(const std::string& mountPoint) = 0;
};

class IArchiveHandler : public IBase {
public:
    // A new archive with one reference, or null.
    virtual IArchive* open(const std::string& archiveFileName, IFileSystem* baseSystem, bool forWriting) = 0;
    // Blank-separated file extensions, such as "ZIP PK3".
    virtual std::string getExtensions() = 0;
    virtual bool canWrite() = 0;
};

class IFileManager : public IFileSystem {
public:
    virtual void setBaseSystem(IFileSystem* fs) = 0;
    virtual IFileSystem* getBaseSystem() = 0;
    virtual void addArchiveHandler(IArchiveHandler* handler) = 0;
    virtual void removeArchiveHandler(IArchiveHandler* handler) = 0;
    virtual bool addPathOverload(const std::string& from, const std::string& to) = 0;
    virtual bool removePathOverload(const std::string& from, const std::string& to) = 0;
    virtual bool addMergeDirectory(const std::string& directory, const std::string& path) = 0;
    virtual bool removeMergeDirectory(const std::string& directory) = 0;
    virtual IArchive* openArchive(const std::string& name, bool forWriting) = 0;
    virtual void permitMountArchives(bool permit) = 0;
    virtual IArchive* mountArchive(const std::string& archiveName, const std::string& mountPath) = 0;
    virtual bool unmountArchive(const std::string& name) = 0;
    virtual void unmountAllArchives() = 0;
    virtual void getAllArchives(std::vector<IArchive*>* out) = 0;
    virtual bool hasMountedArchives() = 0;
    virtual const std::list<std::string>& getPathList() = 0;
    virtual void addPath(const std::string& directory) = 0;
    virtual bool removePath(const std::string& directory) = 0;
    virtual bool getWritePath(const std::string& name, std::string& out) = 0;
    virtual FileResolveMode getFileResolveMode() = 0;
    virtual void setFileResolveMode(FileResolveMode mode) = 0;
    virtual std::string fileExistsEx(const std::string& name) = 0;
    virtual void setModPaths(const std::vector<std::string>& paths) = 0;
    // A file that the operator named on the command line: reads of exactly that name
    // reach it as spelled, wherever it lies and whatever its case.
    virtual void addOperatorFile(const std::string&) {}
};

// The one file manager, published as the singleton "FileManager".
extern IFileManager* fileManager;

} // namespace kelo::ruv::io
