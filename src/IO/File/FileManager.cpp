#include "IO/File/FileManager.h"

#include <unistd.h>

#include <climits>
#include <sstream>

#include "Core/Debug.h"
#include "Core/Hash.h"
#include "Core/LoadStat.h"
#include "IO/File/UnixFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv::io {

IFileManager* fileManager = nullptr;

std::ostream& operator<<(std::ostream& os, FileResolveMode mode) {
    if (mode == FRM_Any) os << "FRM_Any";
    else if (mode == FRM_ArchivesOnly) os << "FRM_ArchivesOnly";
    return os;
}

namespace {

void countLoad() {
    if (loadStat) loadStat->incLoadCounter(1);
}

void countLoad(const std::string& file) {
    if (!loadStat) return;
    loadStat->setCurrentFile(file);
    loadStat->incLoadCounter(1);
}

void countLookup() {
    if (loadStat) ++loadStat->m_fileLookupCount;
}

bool beginsWithNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && equalsIgnoreCase(text, start, start.size());
}

std::string directoryKey(const std::string& name) { return getFixPath(extractFilePath(name, '/'), '/'); }

// Lexical normal form of an absolute path: no ".", "..", empty elements or trailing '/'.
std::string normaliseAbsolute(const std::string& path) {
    std::vector<std::string> parts;
    std::string element;
    std::istringstream in(path);
    while (std::getline(in, element, '/')) {
        if (element.empty() || element == ".") continue;
        if (element == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(element);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool isInside(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

using NameSet = Hash<std::string, char, StringHashNoCaseHashFunc>;

void mergeInto(std::list<FileInfo>& found, std::list<FileInfo>& out, NameSet& seen) {
    for (FileInfo& f : found) {
        if (seen.exists(f.name)) continue;
        seen.insert(f.name, 1);
        out.push_back(std::move(f));
    }
}

} // namespace

FileManager::FileManager() { m_paths.push_back(std::string()); }

FileManager::~FileManager() {
    unmountAllArchives();
    for (IArchiveHandler* h : m_handlers) h->release();
    m_handlers.clear();
    m_mergeDirectories.clear();
    m_pathOverloads.clear();
    m_paths.clear();
    if (m_base) m_base->release();
    m_base = nullptr;
}

IBase* FileManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<FileManager>(iid, outer); }

IBase* FileManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IFileManager) return this;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Set-up

void FileManager::setBaseSystem(IFileSystem* fs) {
    if (m_base) m_base->release();
    m_base = fs;
    if (fs) {
        fs->init();
        fs->addRef();
    }
    publishSearchPaths();
}

void FileManager::addArchiveHandler(IArchiveHandler* handler) {
    if (!handler) return;
    m_handlers.push_back(handler);
    handler->addRef();
}

void FileManager::removeArchiveHandler(IArchiveHandler* handler) {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (*it == handler) {
            m_handlers.erase(it);
            handler->release();
            return;
        }
    }
}

void FileManager::addPath(const std::string& directory) {
    m_paths.push_back(getFixPath(directory, '/'));
    publishSearchPaths();
}

bool FileManager::removePath(const std::string& directory) {
    const std::string fixed = getFixPath(directory, '/');
    for (auto it = m_paths.begin(); it != m_paths.end(); ++it) {
        if (*it == fixed) {
            m_paths.erase(it);
            publishSearchPaths();
            return true;
        }
    }
    return false;
}

void FileManager::addOperatorFile(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return;
    for (const std::string& f : m_operatorFiles)
        if (f == name) return;
    m_operatorFiles.push_back(name);
    publishSearchPaths();
}

// The search paths are directories the operator gave, the operator files are files the
// operator named: the disk layer keeps their spelling.
void FileManager::publishSearchPaths() {
    if (UnixFileSystem* unix = dynamic_cast<UnixFileSystem*>(m_base)) {
        unix->setVerbatimPrefixes(m_paths);
        unix->setVerbatimFiles(m_operatorFiles);
    }
}

bool FileManager::addPathOverload(const std::string& from, const std::string& to) {
    std::string f = getFixPath(from, '/');
    if (f == "/") f.clear();
    m_pathOverloads.emplace(f, getFixPath(to, '/'));
    return true;
}

bool FileManager::removePathOverload(const std::string& from, const std::string& to) {
    std::string f = getFixPath(from, '/');
    if (f == "/") f.clear();
    const std::string t = getFixPath(to, '/');
    for (auto it = m_pathOverloads.begin(); it != m_pathOverloads.end(); ++it) {
        if (equalsIgnoreCase(it->first, f) && equalsIgnoreCase(it->second, t)) {
            m_pathOverloads.erase(it);
            return true;
        }
    }
    return false;
}

bool FileManager::addMergeDirectory(const std::string&, const std::string&) {
    KZR_ERROR << "Not used";
    return true;
}

bool FileManager::removeMergeDirectory(const std::string& directory) {
    for (auto it = m_mergeDirectories.begin(); it != m_mergeDirectories.end(); ++it) {
        if (equalsIgnoreCase(it->name, directory)) {
            m_mergeDirectories.erase(it);
            return true;
        }
    }
    return false;
}

bool FileManager::update() { return m_base ? m_base->update() : true; }

std::string FileManager::getHomeSubstitution() { return m_base ? m_base->getHomeSubstitution() : std::string(); }

std::string FileManager::getRootSubstitution() { return m_base ? m_base->getRootSubstitution() : std::string(); }

bool FileManager::getFullFileName(std::string&) {
    KZR_FATAL << "getFullFileName not impl";
    return false;
}

// ---------------------------------------------------------------------------------------
// Paths

bool FileManager::expandPath(const std::string& path, const std::string& prefix, std::string& out) {
    if (isPathAbsolute(path)) {
        out = path;
        return true;
    }
    std::string substitution;
    std::string rest = path;
    if (path.compare(0, 6, "@HOME@") == 0) {
        getHomeSubstitution(); // reports the refusal
        return false;
    }
    if (path.compare(0, 6, "@ROOT@") == 0) {
        substitution = getRootSubstitution() + "/";
        rest = path.size() > 7 ? path.substr(7) : std::string();
    }
    out = substitution + prefix + rest;
    return true;
}

bool FileManager::removeKzrContentPart(std::string& path) {
    if (lowerCaseFind(path, "kzr/content/") == std::string::npos) return true;
    // A name from content: refused and logged, the server goes on.
    KZR_LOG << "should not use paths including kzr/content anymore, please fix file:" << path;
    return false;
}

bool FileManager::getWritePath(const std::string& name, std::string& out) {
    std::string p = getFixPathDelimiters(name, '/');
    const std::string first = m_paths.empty() ? std::string() : m_paths.front();
    if ((!first.empty() && beginsWithNoCase(p, first)) || isPathAbsolute(p)) {
        out = p;
        return true;
    }
    if (p.compare(0, 6, "@ROOT@") == 0) {
        out = getRootSubstitution() + p.substr(6);
    } else if (p.compare(0, 6, "@HOME@") == 0) {
        getHomeSubstitution(); // reports the refusal
        return false;
    } else {
        out = first + p;
    }
    goUpInPath(out);
    return true;
}

bool FileManager::isWriteTargetAllowed(const std::string& mapped, const std::string& name) {
    char cwdBuffer[PATH_MAX];
    // A working directory that cannot be read (deleted or renamed under the server) leaves
    // nothing to judge the target against: the write is refused.
    if (!getcwd(cwdBuffer, sizeof cwdBuffer)) {
        KZR_LOG << "refused to write outside the working and mod directories: " << name;
        return false;
    }
    const std::string cwd(cwdBuffer);
    UnixFileSystem* unix = dynamic_cast<UnixFileSystem*>(m_base);
    const std::string disk = unix ? unix->toDiskPath(mapped) : mapped;
    auto absolute = [&](const std::string& p) { return normaliseAbsolute(isPathAbsolute(p) ? p : cwd + "/" + p); };
    const std::string target = absolute(disk);
    if (isInside(target, absolute(cwd))) return true;
    for (const std::string& p : m_paths)
        if (!p.empty() && isInside(target, absolute(p))) return true;
    KZR_LOG << "refused to write outside the working and mod directories: " << name;
    return false;
}

bool FileManager::mapWriteTarget(const std::string& name, std::string& out) {
    // The disk sees a name only up to its first zero byte: a name with one inside is
    // checked in one form and used in another, so it is refused.
    if (name.find('\0') != std::string::npos) {
        KZR_LOG << "refused to write outside the working and mod directories: " << name.c_str();
        return false;
    }
    return getWritePath(name, out) && isWriteTargetAllowed(out, name);
}

// ---------------------------------------------------------------------------------------
// Archive look-up

FileManager::Lookup FileManager::findArchives(const std::string& dirKey, const ArchiveList*& list) {
    list = nullptr;
    if (m_archives.empty() || dirKey.empty()) return Lookup::None;
    for (const auto& mount : m_archives) {
        if (!beginsWithNoCase(dirKey, mount.first)) continue;
        if (mount.second.empty()) {
            // The archive that answered here is gone (a level was unloaded): this read fails.
            KZR_LOG << "archive not mounted for path:" << dirKey;
            return Lookup::Unmounted;
        }
        list = &mount.second;
        return Lookup::Found;
    }
    return Lookup::None;
}

void FileManager::findAllMatchingArchives(const std::string& directory, std::vector<const ArchiveList*>& out) {
    if (directory.empty()) return;
    for (const auto& mount : m_archives)
        if (beginsWithNoCase(directory, mount.first)) out.push_back(&mount.second);
    for (const auto& mount : m_archives)
        if (mount.first.size() != directory.size() && beginsWithNoCase(mount.first, directory))
            out.push_back(&mount.second);
}

// ---------------------------------------------------------------------------------------
// Reading

IStream* FileManager::open(const std::string& name, FileMode mode, FileAccess access, unsigned int flags) {
    if (!m_base) return nullptr;
    if (mode != FM_Open || access == FA_Write || access == FA_ReadWrite) {
        std::string mapped;
        if (!mapWriteTarget(name, mapped)) return nullptr;
        countLoad();
        return m_base->open(mapped, mode, access, flags);
    }

    std::string current;
    if (!expandPath(name, "", current)) return nullptr;
    goUpInPath(current);
    if (!removeKzrContentPart(current)) return nullptr;
    m_lastOpenedFromArchive = false;

    const ArchiveList* archives = nullptr;
    const Lookup found = findArchives(directoryKey(current), archives);
    if (found == Lookup::Unmounted) return nullptr;
    if (found == Lookup::Found) {
        for (IArchive* a : *archives) {
            if (IStream* s = a->open(current, mode, access, flags)) {
                countLoad(current);
                m_lastOpenedFromArchive = true;
                return s;
            }
        }
    }

    if (m_resolveMode == FRM_ArchivesOnly && name.find("@HOME@") == std::string::npos &&
        name.find("@ROOT@") == std::string::npos)
        return nullptr;

    for (const std::string& p : m_paths) {
        std::string candidate;
        if (!expandPath(current, p, candidate)) return nullptr;
        m_lastOpenedFromArchive = false;
        if (IStream* s = m_base->open(candidate, mode, access, flags)) {
            countLoad(candidate);
            return s;
        }
    }
    return nullptr;
}

std::string FileManager::fileExistsEx(const std::string& name) {
    std::string s = name;
    if (!removeKzrContentPart(s) || s.empty()) return std::string();
    countLookup();

    std::string c = s;
    goUpInPath(c);
    const ArchiveList* archives = nullptr;
    const Lookup found = findArchives(directoryKey(c), archives);
    if (found == Lookup::Unmounted) return std::string();
    if (found == Lookup::Found)
        for (IArchive* a : *archives)
            if (a->fileExists(c)) return c;

    if (!m_base) return std::string();
    for (const std::string& p : m_paths) {
        std::string candidate;
        if (!expandPath(s, p, candidate)) return std::string();
        goUpInPath(candidate);
        if (m_base->fileExists(candidate)) return candidate;
    }
    return std::string();
}

bool FileManager::readFile(const std::string& name, void* buffer, unsigned int size, unsigned int& bytesRead) {
    bytesRead = 0;
    std::string p;
    if (!expandPath(getFixPathDelimiters(name, '/'), "", p)) return false;
    goUpInPath(p);

    const ArchiveList* archives = nullptr;
    const Lookup found = findArchives(directoryKey(p), archives);
    if (found == Lookup::Unmounted) return false;
    if (found == Lookup::Found) {
        for (IArchive* a : *archives) {
            if (a->readFile(p, buffer, size, bytesRead)) {
                countLoad();
                return true;
            }
        }
    }
    if (!m_base) return false;
    for (const std::string& path : m_paths) {
        if (m_base->readFile(path + p, buffer, size, bytesRead)) {
            countLoad();
            return true;
        }
    }
    bytesRead = 0;
    return false;
}

bool FileManager::getFileInfo(const std::string& name, FileInfo& info) {
    std::string dir = directoryKey(name);
    goUpInPath(dir);
    if (!removeKzrContentPart(dir)) return false;
    if (loadStat) loadStat->setCurrentFile(name);

    const ArchiveList* archives = nullptr;
    const Lookup found = findArchives(dir, archives);
    if (found == Lookup::Unmounted) return false;
    if (found == Lookup::Found) {
        for (IArchive* a : *archives) {
            if (a->getFileInfo(name, info)) {
                info.name = name;
                return true;
            }
        }
    }
    if (!m_base) return false;
    for (const std::string& p : m_paths) {
        std::string candidate;
        if (!expandPath(name, p, candidate)) return false;
        if (m_base->getFileInfo(candidate, info)) return true;
    }
    return false;
}

bool FileManager::compareFileTime(const std::string& a, const std::string& b) {
    FileInfo ia, ib;
    if (!getFileInfo(a, ia) || !getFileInfo(b, ib)) return false;
    return ia.time2 >= ib.time2;
}

unsigned int FileManager::findFiles(const std::string& directory, bool recursive, std::list<FileInfo>& out) {
    if (directory.empty()) return 0;
    out.clear();
    const std::string d = getFixPath(directory, '/');
    countLookup();

    std::vector<const ArchiveList*> mounts;
    findAllMatchingArchives(d, mounts);
    NameSet seen(3011);
    for (const ArchiveList* list : mounts) {
        for (IArchive* a : *list) {
            std::list<FileInfo> found;
            a->findFiles(d, recursive, found);
            mergeInto(found, out, seen);
        }
    }
    if (out.empty() && mounts.empty() && m_base) {
        for (const std::string& p : m_paths) {
            std::string candidate;
            if (!expandPath(d, p, candidate)) break;
            goUpInPath(candidate);
            std::list<FileInfo> found;
            m_base->findFiles(candidate, recursive, found);
            mergeInto(found, out, seen);
        }
    }
    return static_cast<unsigned int>(out.size());
}

// ---------------------------------------------------------------------------------------
// Writing

bool FileManager::deleteFile(const std::string& name) {
    std::string mapped;
    if (!m_base || !mapWriteTarget(name, mapped)) return false;
    return m_base->deleteFile(mapped);
}

bool FileManager::moveFile(const std::string& from, const std::string& to) {
    std::string a, b;
    if (!m_base || !mapWriteTarget(from, a) || !mapWriteTarget(to, b)) return false;
    return m_base->moveFile(a, b);
}

bool FileManager::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    std::string a, b;
    if (!m_base || !getWritePath(from, a) || !mapWriteTarget(to, b)) return false;
    return m_base->copyFile(a, b, failIfExists);
}

bool FileManager::writeFile(const std::string& name, const void* data, unsigned int size, bool overwrite) {
    std::string mapped;
    if (!m_base || !mapWriteTarget(name, mapped)) return false;
    countLoad();
    return m_base->writeFile(mapped, data, size, overwrite);
}

// ---------------------------------------------------------------------------------------
// Mounting

IArchive* FileManager::openArchive(const std::string& name, bool forWriting) {
    std::string ext = extractFileExt(name);
    if (ext.empty()) return nullptr;
    setUpperCase(ext);
    for (IArchiveHandler* h : m_handlers) {
        std::string list = h->getExtensions();
        setUpperCase(list);
        std::istringstream words(list);
        std::string word;
        bool claims = false;
        while (words >> word)
            if (word == ext) claims = true;
        if (!claims) continue;
        if (IArchive* a = h->open(name, m_base, forWriting)) return a;
    }
    return nullptr;
}

IArchive* FileManager::mountArchive(const std::string& archiveName, const std::string& mountPath) {
    if (!m_mountPermitted) {
        KZR_INFO << "not supported in runtime";
        return nullptr;
    }
    const std::string lowerName = getLowerCase(archiveName);
    IArchive* archive = nullptr;
    for (const std::string& p : m_paths) {
        archive = openArchive(p + lowerName, false);
        if (archive) break;
    }
    if (!archive) return nullptr;
    const std::string mountPoint = getFixPath(getLowerCase(mountPath), '/');
    archive->setPath(mountPoint);
    m_archives[mountPoint].push_back(archive);
    return archive;
}

bool FileManager::unmountArchive(const std::string& name) {
    if (!name.empty() && name[0] == '*') {
        const std::string pattern = getLowerCase(name.substr(1));
        for (auto& mount : m_archives) {
            ArchiveList& list = mount.second;
            for (auto it = list.begin(); it != list.end();) {
                if (getLowerCase((*it)->getFilename()).find(pattern) != std::string::npos) {
                    IArchive* a = *it;
                    it = list.erase(it);
                    a->release();
                } else {
                    ++it;
                }
            }
        }
        return true;
    }
    for (const std::string& p : m_paths) {
        const std::string wanted = p + name;
        for (auto& mount : m_archives) {
            ArchiveList& list = mount.second;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (equalsIgnoreCase((*it)->getFilename(), wanted)) {
                    IArchive* a = *it;
                    list.erase(it);
                    a->release();
                    return true;
                }
            }
        }
    }
    return false;
}

void FileManager::unmountAllArchives() {
    for (auto& mount : m_archives)
        for (IArchive* a : mount.second) a->release();
    m_archives.clear();
}

void FileManager::getAllArchives(std::vector<IArchive*>* out) {
    if (!out) return;
    for (const auto& mount : m_archives)
        for (IArchive* a : mount.second) out->push_back(a);
}

} // namespace kelo::ruv::io
