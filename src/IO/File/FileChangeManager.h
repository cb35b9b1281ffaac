#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/StringUtil.h"
#include "IO/File/IFileChangeManager.h"

namespace kelo::ruv::io {

class FileChangeManager : public IFileChangeManager, public IDirectoryChangeListener {
    KZR_IMPLEMENT_REFCOUNT
public:
    struct File {
        IFileChangeListener* listener; // one reference held
        std::string fileName;          // the name part only
        std::uint32_t userData;
        std::uint64_t time;            // last seen modification time
    };
    struct DirChange {
        std::string directory;
        float time; // system clock seconds of the last notice
    };

    FileChangeManager() = default;
    ~FileChangeManager() override;
    FileChangeManager(const FileChangeManager&) = delete;
    FileChangeManager& operator=(const FileChangeManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;

    std::string addListener(IFileChangeListener* listener, const std::string& name, unsigned int userData) override;
    bool removeListener(IFileChangeListener* listener, const std::string& name) override;
    bool removeListener(IFileChangeListener* listener) override { return removeListener(listener, std::string()); }
    void setEnable(bool enable) override { m_enabled = enable; }
    bool getEnable() override { return m_enabled; }
    void setDelayTime(float seconds) override { m_delayTime = seconds; }
    float getDelayTime() override { return m_delayTime; }
    void update() override;

    void onDirectoryChange(const std::string& directory, bool subtree, unsigned int action) override;
    // Whether a change of the file is passed on; a hook for subclasses.
    virtual bool allowFileChange(const std::string& path);

    void removeAll();
    std::size_t getPendingChangeCount() const { return m_pending.size(); }
    std::size_t getWatchedFileCount() const;

private:
    bool addPath(const std::string& directory);
    IDirectoryChangeNotifier* getNotifier() const;
    std::uint64_t getFileTime(const std::string& path) const;
    void processDirectory(std::string directory);

    bool m_initialised = false;
    std::map<std::string, std::vector<File>, NoCaseStringCompare> m_watch;
    std::vector<std::string> m_directories;
    bool m_changed = false;
    std::vector<DirChange> m_pending;
    float m_delayTime = 0.1f;
    bool m_enabled = false;
};

} // namespace kelo::ruv::io
