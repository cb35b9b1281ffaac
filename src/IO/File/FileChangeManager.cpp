#include "IO/File/FileChangeManager.h"

#include "Core/System.h"
#include "IO/File/IFileSystem.h"

namespace kelo::ruv::io {

IFileChangeManager* fileChangeManager = nullptr;

namespace {

// Splits a path into its directory ('/' separators, no trailing '/') and its name.
void splitWatchedPath(std::string path, std::string& directory, std::string& name) {
    fixPathDelimiters(path, '/');
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        directory.clear();
        name = path;
        return;
    }
    directory = path.substr(0, slash);
    name = path.substr(slash + 1);
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
}

double clockNow() { return g_system ? g_system->getExactTime() : 0.0; }

// The most pending directories; later notices are dropped.
constexpr std::size_t maxPendingChanges = 11;

} // namespace

IBase* FileChangeManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<FileChangeManager>(iid, outer);
}

IBase* FileChangeManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IFileChangeManager) return static_cast<IFileChangeManager*>(this);
    if (iid == IID_IDirectoryChangeListener) return static_cast<IDirectoryChangeListener*>(this);
    return nullptr;
}

FileChangeManager::~FileChangeManager() { removeAll(); }

IDirectoryChangeNotifier* FileChangeManager::getNotifier() const {
    IFileSystem* base = fileManager ? fileManager->getBaseSystem() : nullptr;
    if (!base) return nullptr;
    return static_cast<IDirectoryChangeNotifier*>(base->queryInterface(IID_IDirectoryChangeNotifier));
}

std::uint64_t FileChangeManager::getFileTime(const std::string& path) const {
    FileInfo info;
    if (!fileManager || !fileManager->getFileInfo(path, info)) return 0;
    return info.time2;
}

bool FileChangeManager::addPath(const std::string& directory) {
    for (const std::string& d : m_directories)
        if (equalsIgnoreCase(d, directory)) return true;
    IDirectoryChangeNotifier* notifier = getNotifier();
    if (!notifier || !notifier->addDirectoryListener(static_cast<IDirectoryChangeListener*>(this), directory))
        return false;
    m_directories.push_back(directory);
    return true;
}

std::string FileChangeManager::addListener(IFileChangeListener* listener, const std::string& name,
                                           unsigned int userData) {
    m_initialised = true;
    if (name.empty() || !listener || !fileManager) return std::string();
    std::string resolved = fileManager->fileExistsEx(name);
    if (resolved.empty()) return std::string();
    fixPathDelimiters(resolved, '/');
    std::string directory, fileName;
    splitWatchedPath(resolved, directory, fileName);
    if (!addPath(directory)) return std::string();
    listener->addRef();
    m_watch[directory].push_back(File{listener, fileName, userData, getFileTime(resolved)});
    m_changed = true;
    return resolved;
}

bool FileChangeManager::removeListener(IFileChangeListener* listener, const std::string& name) {
    IDirectoryChangeNotifier* notifier = getNotifier();
    bool removed = false;
    auto removeFrom = [&](const std::string& directory, std::vector<File>& files, const std::string* fileName) {
        for (auto it = files.begin(); it != files.end();) {
            if (it->listener != listener || (fileName && !equalsIgnoreCase(it->fileName, *fileName))) {
                ++it;
                continue;
            }
            if (notifier) notifier->removeDirectoryListener(static_cast<IDirectoryChangeListener*>(this), directory);
            IFileChangeListener* l = it->listener;
            it = files.erase(it);
            l->release();
            m_changed = true;
            removed = true;
        }
    };
    if (name.empty()) {
        for (auto& [directory, files] : m_watch) removeFrom(directory, files, nullptr);
        return true;
    }
    std::string directory, fileName;
    splitWatchedPath(name, directory, fileName);
    auto it = m_watch.find(directory);
    if (it != m_watch.end()) removeFrom(it->first, it->second, &fileName);
    return removed;
}

void FileChangeManager::removeAll() {
    for (auto& [directory, files] : m_watch)
        for (File& f : files) f.listener->release();
    m_watch.clear();
    m_changed = true;
}

std::size_t FileChangeManager::getWatchedFileCount() const {
    std::size_t n = 0;
    for (const auto& [directory, files] : m_watch) n += files.size();
    return n;
}

bool FileChangeManager::allowFileChange(const std::string&) { return true; }

void FileChangeManager::onDirectoryChange(const std::string& directory, bool, unsigned int) {
    if (m_pending.size() >= maxPendingChanges) return;
    float now = static_cast<float>(clockNow());
    for (DirChange& change : m_pending)
        if (equalsIgnoreCase(change.directory, directory)) {
            change.time = now;
            return;
        }
    m_pending.push_back(DirChange{directory, now});
}

// A burst of notices on one directory is handled once, the delay time after the last
// notice; at most one directory is handled per frame.
void FileChangeManager::update() {
    if (!m_enabled) return;
    float now = static_cast<float>(clockNow());
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (now > it->time + m_delayTime) {
            std::string directory = it->directory;
            m_pending.erase(it);
            processDirectory(directory);
            return;
        }
    }
}

void FileChangeManager::processDirectory(std::string directory) {
    fixPathDelimiters(directory, '/');
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
    m_changed = false;
restart:
    auto entry = m_watch.find(directory);
    if (entry == m_watch.end()) return;
    for (std::size_t i = 0; i < entry->second.size(); ++i) {
        File& file = entry->second[i];
        std::string path = directory + "/" + file.fileName;
        std::uint64_t time = getFileTime(path);
        if (time == file.time) continue;
        file.time = time;
        if (!allowFileChange(path)) continue;
        // The callback may change the table: the record is not touched after it.
        file.listener->onFileChange(path, file.userData);
        if (m_changed) {
            m_changed = false;
            goto restart;
        }
    }
}

} // namespace kelo::ruv::io
