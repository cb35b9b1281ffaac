#include "IO/ModuleIO.h"

#include "Core/System.h"
#include "IO/BufferedStream.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "IO/File/ZipArchive.h"
#include "IO/MemStream.h"

namespace kelo::ruv::io {

namespace {
template <class T>
void** slotOf(T*& global) {
    return reinterpret_cast<void**>(&global);
}

IBase* moduleInterface(IModule* module, unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer) return module;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// FileModule

IBase* FileModule::queryInterface(unsigned int iid) { return moduleInterface(this, iid); }

void FileModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_FileManager, "kelo.ruv.io.FileManager.Standard", &FileManager::create});
    classes.push_back({CID_UnixFileSystem, "kelo.ruv.io.FileSystem.Unix", &UnixFileSystem::create});
    classes.push_back({CID_ZipArchiveHandler, "kelo.ruv.io.ArchiveHandler.ZIP", &ZipArchiveHandler::create});
    classes.push_back({CID_MemStream, "kelo.ruv.io.Stream.Memory", &MemStream::create});
    classes.push_back({CID_BufferedStream, "kelo.ruv.io.Stream.Buffered", &BufferedStream::create});
}

// ---------------------------------------------------------------------------------------
// ModuleIO

IBase* ModuleIO::queryInterface(unsigned int iid) { return moduleInterface(this, iid); }

void ModuleIO::getClassList(std::vector<ClassRegInfo>& classes) { (void)classes; }

void ModuleIO::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"FileManager", slotOf(fileManager), IID_IFileManager, CID_FileManager, SF_CreateOnInit});
    // No class is registered for the scheduler: the slot stays null.
    singletons.push_back({"AsyncMultiStreamer", slotOf(asyncMultiStreamer), IID_IAsyncMultiStreamer,
                          CID_AsyncMultiStreamer, SF_CreateOnInit});
}

bool ModuleIO::init() {
    if (g_system) g_system->resetExactTime();
    return true;
}

void ModuleIO::close() {}

} // namespace kelo::ruv::io
