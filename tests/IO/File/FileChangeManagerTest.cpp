#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>

#include "Core/StringUtil.h"
#include "Core/System.h"
#include "IO/File/FileChangeManager.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

class RecordingListener : public IFileChangeListener {
public:
    void addRef() override { ++refs; }
    unsigned int getRef() override { return refs; }
    void release() override { --refs; }
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void onFileChange(const std::string& path, unsigned int userData) override {
        calls.push_back(path + "#" + std::to_string(userData));
        if (onCall) onCall();
    }
    unsigned int refs = 1;
    std::vector<std::string> calls;
    std::function<void()> onCall;
};

class FakeNotifier : public IDirectoryChangeNotifier {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    bool addDirectoryListener(IDirectoryChangeListener* l, const std::string& directory) override {
        listener = l;
        added.push_back(directory);
        return accept;
    }
    void removeDirectoryListener(IDirectoryChangeListener*, const std::string& directory) override {
        removed.push_back(directory);
    }
    IDirectoryChangeListener* listener = nullptr;
    std::vector<std::string> added, removed;
    bool accept = true;
};

// A disk file system that can watch directories and reports scripted file times.
class WatchingFileSystem : public UnixFileSystem {
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IDirectoryChangeNotifier) return &notifier;
        return UnixFileSystem::queryInterface(iid);
    }
    bool getFileInfo(const std::string& name, FileInfo& info) override {
        if (!UnixFileSystem::getFileInfo(name, info)) return false;
        info.time2 = times[getLowerCase(extractFileName(name))];
        return true;
    }
    FakeNotifier notifier;
    std::map<std::string, std::uint64_t> times;
};

class FileChangeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir("data", 0755);
        std::ofstream("data/a.con") << "rem a\n";
        std::ofstream("data/b.con") << "rem b\n";

        previousFileManager = fileManager;
        previousSystem = g_system;
        files = new FileManager;
        fileManager = files;
        clock = new System;
        g_system = clock;
        manager = static_cast<FileChangeManager*>(
            static_cast<IFileChangeManager*>(FileChangeManager::create(IID_IFileChangeManager, nullptr)));
    }
    void TearDown() override {
        manager->release();
        files->release();
        fileManager = previousFileManager;
        clock->release();
        g_system = previousSystem;
    }
    void advance(double seconds) { clock->advanceExactTime(static_cast<unsigned int>(seconds * 1e6)); }
    WatchingFileSystem* useWatchingFileSystem() {
        auto* fs = new WatchingFileSystem;
        files->setBaseSystem(fs);
        fs->release();
        return fs;
    }

    kzrtest::ScratchDir scratch;
    IFileManager* previousFileManager = nullptr;
    System* previousSystem = nullptr;
    FileManager* files = nullptr;
    System* clock = nullptr;
    FileChangeManager* manager = nullptr;
};

} // namespace

TEST_F(FileChangeManagerTest, WithoutANotifierNothingIsWatched) {
    auto* fs = new UnixFileSystem;
    files->setBaseSystem(fs);
    fs->release();
    RecordingListener listener;
    EXPECT_EQ(manager->addListener(&listener, "data/a.con", 1), "");
    EXPECT_EQ(manager->getWatchedFileCount(), 0u);
    EXPECT_EQ(listener.refs, 1u);
    EXPECT_TRUE(manager->removeListener(&listener));
    EXPECT_FALSE(manager->removeListener(&listener, "data/a.con"));
    EXPECT_EQ(manager->addListener(&listener, "", 1), "");
    EXPECT_EQ(manager->addListener(&listener, "data/missing.con", 1), "");
    EXPECT_EQ(manager->queryInterface(IID_IDirectoryChangeListener),
              static_cast<IBase*>(static_cast<IDirectoryChangeListener*>(manager)));
    EXPECT_EQ(manager->queryInterface(IID_IFileChangeManager),
              static_cast<IBase*>(static_cast<IFileChangeManager*>(manager)));
    EXPECT_EQ(manager->getDelayTime(), 0.1f);
    EXPECT_FALSE(manager->getEnable());
}

TEST_F(FileChangeManagerTest, RefusedDirectoryRecordsNothing) {
    WatchingFileSystem* fs = useWatchingFileSystem();
    fs->notifier.accept = false;
    RecordingListener listener;
    EXPECT_EQ(manager->addListener(&listener, "data/a.con", 1), "");
    EXPECT_EQ(manager->getWatchedFileCount(), 0u);
}

TEST_F(FileChangeManagerTest, NoticesAreCollapsedAndChangedFilesReported) {
    WatchingFileSystem* fs = useWatchingFileSystem();
    RecordingListener listener;
    std::string path = manager->addListener(&listener, "data/a.con", 7);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(manager->addListener(&listener, "data/b.con", 8), "data/b.con");
    EXPECT_EQ(fs->notifier.added.size(), 1u); // one registration per directory
    EXPECT_EQ(listener.refs, 3u);

    fs->times["a.con"] = 5;
    IDirectoryChangeListener* notices = fs->notifier.listener;
    ASSERT_NE(notices, nullptr);
    notices->onDirectoryChange("data", false, 0);
    manager->update(); // disabled: nothing
    EXPECT_EQ(manager->getPendingChangeCount(), 1u);

    manager->setEnable(true);
    advance(0.02);
    notices->onDirectoryChange("DATA", false, 0);
    advance(0.03);
    notices->onDirectoryChange("data/", false, 0); // another spelling: its own entry
    EXPECT_EQ(manager->getPendingChangeCount(), 2u);
    manager->update();
    EXPECT_TRUE(listener.calls.empty()); // not 0.1 s after the last notice yet
    advance(0.11);
    manager->update();
    ASSERT_EQ(listener.calls.size(), 1u); // only the changed file
    EXPECT_EQ(listener.calls[0], "data/a.con#7");
    EXPECT_EQ(manager->getPendingChangeCount(), 1u); // one directory per frame
    manager->update();
    EXPECT_EQ(listener.calls.size(), 1u); // times unchanged since: no second call
    EXPECT_EQ(manager->getPendingChangeCount(), 0u);
    manager->update();

    EXPECT_TRUE(manager->removeListener(&listener, "data/A.CON"));
    EXPECT_FALSE(manager->removeListener(&listener, "data/a.con"));
    EXPECT_EQ(listener.refs, 2u);
    EXPECT_EQ(fs->notifier.removed.size(), 1u);
    EXPECT_TRUE(manager->removeListener(&listener));
    EXPECT_EQ(listener.refs, 1u);
}

TEST_F(FileChangeManagerTest, PendingChangesAreBounded) {
    useWatchingFileSystem();
    for (int i = 0; i < 12; ++i) manager->onDirectoryChange("dir" + std::to_string(i), false, 0);
    EXPECT_EQ(manager->getPendingChangeCount(), 11u);
    manager->onDirectoryChange("dir3", false, 0); // full: dropped, also for a pending directory
    EXPECT_EQ(manager->getPendingChangeCount(), 11u);
}

TEST_F(FileChangeManagerTest, ACallbackThatChangesTheTableRestartsTheWalk) {
    WatchingFileSystem* fs = useWatchingFileSystem();
    RecordingListener first, second;
    manager->addListener(&first, "data/a.con", 1);
    manager->addListener(&second, "data/b.con", 2);
    first.onCall = [&] { manager->removeListener(&first); };
    fs->times["a.con"] = 1;
    fs->times["b.con"] = 1;
    manager->setEnable(true);
    manager->onDirectoryChange("data", false, 0);
    advance(0.2);
    manager->update();
    EXPECT_EQ(first.calls.size(), 1u);
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(second.calls[0], "data/b.con#2");
    EXPECT_EQ(first.refs, 1u);
    manager->removeAll();
    EXPECT_EQ(second.refs, 1u);
}
