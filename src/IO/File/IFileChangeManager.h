#pragma once
// Reload notices: a component registers interest in one content file and is called back
// when the file changes on disk. It needs a directory change notifier from the base file
// system; the POSIX file system offers none, so on the server no registration succeeds.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_IFileChangeManager = 2985214972;
constexpr unsigned int CID_FileChangeManager = 862549759;
constexpr unsigned int IID_IFileChangeListener = 0x2B7F10FC;
constexpr unsigned int IID_IDirectoryChangeListener = 0x2B7F11FC;
constexpr unsigned int IID_IDirectoryChangeNotifier = 0x2B7F12FC;

class IFileChangeListener : public IBase {
public:
    virtual void onFileChange(const std::string& path, unsigned int userData) = 0;
    ~IFileChangeListener() override = default;
};

class IDirectoryChangeListener : public IBase {
public:
    virtual void onDirectoryChange(const std::string& directory, bool subtree, unsigned int action) = 0;
};

// Offered by a base file system (through queryInterface) that can watch directories.
class IDirectoryChangeNotifier : public IBase {
public:
    virtual bool addDirectoryListener(IDirectoryChangeListener* listener, const std::string& directory) = 0;
    virtual void removeDirectoryListener(IDirectoryChangeListener* listener, const std::string& directory) = 0;
};

class IFileChangeManager : public IBase {
public:
    // The resolved path of the watched file, or the empty string when it cannot be watched.
    virtual std::string addListener(IFileChangeListener* listener, const std::string& name,
                                    unsigned int userData) = 0;
    virtual bool removeListener(IFileChangeListener* listener, const std::string& name) = 0;
    virtual bool removeListener(IFileChangeListener* listener) = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool getEnable() = 0;
    virtual void setDelayTime(float seconds) = 0;
    virtual float getDelayTime() = 0;
    virtual void update() = 0;
    ~IFileChangeManager() override = default;
};

// The "FileChangeManager" singleton.
extern IFileChangeManager* fileChangeManager;

} // namespace kelo::ruv::io
