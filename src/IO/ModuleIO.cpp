#include "IO/ModuleIO.h"

#include "Core/System.h"
#include "IO/BufferedStream.h"
#include "IO/ConsoleCommands.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/File/FileChangeManager.h"
#include "IO/File/FileManager.h"
#include "IO/File/NullCacheManager.h"
#include "IO/File/NullResourceManager.h"
#include "IO/File/UnixFileSystem.h"
#include "IO/File/ZipArchive.h"
#include "IO/FileManagerCommands.h"
#include "IO/Input/ControlMap.h"
#include "IO/Input/ControlMapManager.h"
#include "IO/Input/IInputManager.h"
#include "IO/Input/InputCommands.h"
#include "IO/Input/InputConstants.h"
#include "IO/Input/NullInputDeviceManager.h"
#include "IO/Localization/ExcelLexicon.h"
#include "IO/MemStream.h"
#include "IO/SettingsManagerCommands.h"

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
    classes.push_back({CID_FileChangeManager, "kelo.ruv.io.FileChangeManager.Standard", &FileChangeManager::create});
    classes.push_back({CID_UnixFileSystem, "kelo.ruv.io.FileSystem.Unix", &UnixFileSystem::create});
    classes.push_back({CID_ZipArchiveHandler, "kelo.ruv.io.ArchiveHandler.ZIP", &ZipArchiveHandler::create});
    classes.push_back({CID_MemStream, "kelo.ruv.io.Stream.Memory", &MemStream::create});
    classes.push_back({CID_BufferedStream, "kelo.ruv.io.Stream.Buffered", &BufferedStream::create});
}

// ---------------------------------------------------------------------------------------
// ModuleIO

IBase* ModuleIO::queryInterface(unsigned int iid) { return moduleInterface(this, iid); }

void ModuleIO::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_ControlMap, "kelo.ruv.io.ControlMap.Standard", &ControlMap::create});
    classes.push_back({CID_NullInputDeviceManager, "kelo.ruv.io.InputDeviceManager.Null",
                       &NullInputDeviceManager::create});
    classes.push_back({CID_NullResourceManager, "kelo.ruv.io.ResourceManager.Null", &NullResourceManager::create});
    classes.push_back({CID_NullCacheManager, "kelo.ruv.io.CacheManager.Null", &NullCacheManager::create});
    classes.push_back({CID_ControlMapManager, "kelo.ruv.io.ControlMapManager.Standard", &ControlMapManager::create});
    classes.push_back({CID_ExcelLexicon, "kelo.ruv.ExcelLexicon", &ExcelLexicon::create});
}

void ModuleIO::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"FileManager", slotOf(fileManager), IID_IFileManager, CID_FileManager, SF_CreateOnInit});
    singletons.push_back({"FileChangeManager", slotOf(fileChangeManager), IID_IFileChangeManager,
                          CID_FileChangeManager, SF_CreateOnInit});
    singletons.push_back({"ResourceManager", slotOf(resourceManager), IID_IResourceManager, CID_NullResourceManager,
                          SF_CreateOnInit});
    singletons.push_back({"CacheManager", slotOf(cacheManager), IID_ICacheManager, CID_NullCacheManager,
                          SF_CreateOnInit});
    // No class is registered for the scheduler: the slot stays null.
    singletons.push_back({"AsyncMultiStreamer", slotOf(asyncMultiStreamer), IID_IAsyncMultiStreamer,
                          CID_AsyncMultiStreamer, SF_CreateOnInit});
    singletons.push_back({"InputDeviceManager", slotOf(inputDeviceManager), IID_IInputDeviceManager,
                          CID_NullInputDeviceManager, SF_CreateOnInit});
    // No class is registered for the input manager either: the server has no local player.
    singletons.push_back({"InputManager", slotOf(inputManager), IID_IInputManager, CID_InputManager, SF_CreateOnInit});
    singletons.push_back({"ControlMapManager", slotOf(controlMapManager), IID_IControlMapManager,
                          CID_ControlMapManager, SF_CreateOnInit});
    singletons.push_back({"Lexicon", slotOf(lexicon), IID_ILexicon, CID_ExcelLexicon, SF_CreateNow});
    singletons.push_back({"MainConsole", slotOf(mainConsole), 0, 0, SF_ExistingObject});
    singletons.push_back({"ActiveMethodConsole", slotOf(activeMethodConsole), 0, 0, SF_ExistingObject});
}

bool ModuleIO::init() {
    consoleCommandTable().registerObjects();
    settingsManagerCommandTable().registerObjects();
    registerInputCommands();
    fileManagerCommandTable().registerObjects();
    if (mainConsoleObjects) mainConsoleObjects->registerTypeConversion("std::string", "string");
    if (g_system) g_system->resetExactTime();
    registerIoConstants();
    return true;
}

void ModuleIO::close() {
    fileManagerCommandTable().unregisterObjects();
    unregisterInputCommands();
    settingsManagerCommandTable().unregisterObjects();
    consoleCommandTable().unregisterObjects();
}

} // namespace kelo::ruv::io
