#include <gtest/gtest.h>

#include "Core/ClassManager.h"
#include "IO/BufferedStream.h"
#include "IO/File/FileManager.h"
#include "IO/File/ZipArchive.h"
#include "IO/MemStream.h"
#include "IO/ModuleIO.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

TEST(ModuleIO, RegistersFileClassesAndTheFileManager) {
    ClassManager* cm = new ClassManager();
    classManager = cm;
    FileModule* files = new FileModule();
    ModuleIO* io = new ModuleIO();
    EXPECT_EQ(files->queryInterface(IID_IModule), files);
    EXPECT_EQ(io->queryInterface(IID_IClassServer), io);
    EXPECT_EQ(io->queryInterface(IID_IPersistant), nullptr);
    EXPECT_EQ(io->getRef(), 1u);
    cm->registerServer(files);
    cm->registerServer(io);

    unsigned int cid = 0;
    for (const char* name : {"kelo.ruv.io.FileManager.Standard", "kelo.ruv.io.FileSystem.Unix",
                             "kelo.ruv.io.ArchiveHandler.ZIP", "kelo.ruv.io.Stream.Memory",
                             "kelo.ruv.io.Stream.Buffered"})
        EXPECT_TRUE(cm->getClassID(name, cid)) << name;
    EXPECT_TRUE(cm->getClassID("kelo.ruv.io.Stream.Memory", cid));
    EXPECT_EQ(cid, CID_MemStream);

    IBase* fs = cm->createInstance(CID_UnixFileSystem, IID_IFileSystem, nullptr);
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(cm->createInstance(CID_UnixFileSystem, IID_IFileSystem, fs), nullptr); // no aggregation
    EXPECT_EQ(cm->createInstance(CID_ZipArchiveHandler, IID_IFileManager, nullptr), nullptr);
    fs->release();
    IMemStream* m = createMemStream();
    ASSERT_NE(m, nullptr);
    m->release();
    IBase* b = cm->createInstance("kelo.ruv.io.Stream.Buffered", IID_IBufferedStream, nullptr);
    ASSERT_NE(b, nullptr);
    b->release();

    EXPECT_EQ(fileManager, nullptr);
    cm->initSingletons();
    ASSERT_NE(fileManager, nullptr);
    EXPECT_NE(dynamic_cast<FileManager*>(fileManager), nullptr);
    EXPECT_EQ(cm->getSingletonAs("FileManager", IID_IFileManager), fileManager);
    EXPECT_EQ(asyncMultiStreamer, nullptr);
    EXPECT_TRUE(io->init());
    io->close();

    cm->unregisterServer(io);
    cm->unregisterServer(files);
    EXPECT_EQ(fileManager, nullptr);
    io->release();
    files->release();
    classManager = nullptr;
    cm->release();
}
