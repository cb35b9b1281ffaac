#pragma once
// The file manager joins the mounted archives, the search paths (the working directory,
// then the mod directory) and the base file system into one name space of relative,
// forward-slash paths. Reads ask the archives first; every write goes to the disk.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/StringUtil.h"
#include "IO/File/IFileSystem.h"

namespace kelo::ruv::io {

class FileManager : public IFileManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    FileManager();
    ~FileManager() override;
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;

    // IFileSystem
    bool isLastFileOpenedFromArchive() override { return m_lastOpenedFromArchive; }
    IStream* open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& name) override { return !fileExistsEx(name).empty(); }
    bool deleteFile(const std::string& name) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) override;
    bool writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) override;
    unsigned int findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) override;
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    bool compareFileTime(const std::string& a, const std::string& b) override;
    bool getFullFileName(std::string& name) override;
    bool update() override;
    std::string getHomeSubstitution() override;
    std::string getRootSubstitution() override;

    // IFileManager
    void setBaseSystem(IFileSystem* fs) override;
    IFileSystem* getBaseSystem() override { return m_base; }
    void addArchiveHandler(IArchiveHandler* handler) override;
    void removeArchiveHandler(IArchiveHandler* handler) override;
    bool addPathOverload(const std::string& from, const std::string& to) override;
    bool removePathOverload(const std::string& from, const std::string& to) override;
    bool addMergeDirectory(const std::string& directory, const std::string& path) override;
    bool removeMergeDirectory(const std::string& directory) override;
    IArchive* openArchive(const std::string& name, bool forWriting) override;
    void permitMountArchives(bool permit) override { m_mountPermitted = permit; }
    IArchive* mountArchive(const std::string& archiveName, const std::string& mountPath) override;
    bool unmountArchive(const std::string& name) override;
    void unmountAllArchives() override;
    void getAllArchives(std::vector<IArchive*>* out) override;
    bool hasMountedArchives() override { return !m_archives.empty(); }
    const std::list<std::string>& getPathList() override { return m_paths; }
    void addPath(const std::string& directory) override;
    bool removePath(const std::string& directory) override;
    bool getWritePath(const std::string& name, std::string& out) override;
    FileResolveMode getFileResolveMode() override { return m_resolveMode; }
    void setFileResolveMode(FileResolveMode mode) override { m_resolveMode = mode; }
    std::string fileExistsEx(const std::string& name) override;
    void setModPaths(const std::vector<std::string>&) override {}
    void addOperatorFile(const std::string& name) override;

    struct MergeDirectory {
        std::string name;
        std::list<std::string> entries;
    };

    // Token expansion of a read: an absolute path stays; "@ROOT@" (and the character
    // after it) becomes the root substitution and a '/'; otherwise prefix + path. False
    // for "@HOME@", which this server refuses.
    bool expandPath(const std::string& path, const std::string& prefix, std::string& out);

private:
    using ArchiveList = std::vector<IArchive*>;
    enum class Lookup { None, Found, Unmounted };

    Lookup findArchives(const std::string& dirKey, const ArchiveList*& list);
    void findAllMatchingArchives(const std::string& directory, std::vector<const ArchiveList*>& out);
    bool removeKzrContentPart(std::string& path);
    // A write target must stay inside the working directory or a search path.
    bool isWriteTargetAllowed(const std::string& mapped, const std::string& name);
    bool mapWriteTarget(const std::string& name, std::string& out);
    void publishSearchPaths();

    std::map<std::string, ArchiveList, NoCaseStringCompare> m_archives;
    IFileSystem* m_base = nullptr;
    std::vector<IArchiveHandler*> m_handlers;
    std::list<MergeDirectory> m_mergeDirectories;
    std::multimap<std::string, std::string, NoCaseStringCompare> m_pathOverloads;
    std::list<std::string> m_paths;
    std::list<std::string> m_operatorFiles;
    FileResolveMode m_resolveMode = FRM_Any;
    bool m_lastOpenedFromArchive = false;
    bool m_mountPermitted = false;
};

} // namespace kelo::ruv::io
