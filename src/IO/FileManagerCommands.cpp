#include "IO/FileManagerCommands.h"

#include "IO/Console/ConsoleBinding.h"
#include "IO/File/IFileSystem.h"

namespace kelo::ruv::io {

namespace {

IFileManager* target() { return fileManager; }
using Files = cmd::Target<&target>;
using S = std::string;

// The file manager refuses mounts outside the start-up archive script (and says so); the
// mounted archive is not shown.
void mountArchive(ConsoleCall& c, IFileManager& files) { files.mountArchive(c.arg<S>(0), c.arg<S>(1)); }
void fileExists(ConsoleCall& c, IFileManager& files) { c.ret(files.fileExists(c.arg<S>(0))); }
void deleteFile(ConsoleCall& c, IFileManager& files) { c.ret(files.deleteFile(c.arg<S>(0))); }
void moveFile(ConsoleCall& c, IFileManager& files) { c.ret(files.moveFile(c.arg<S>(0), c.arg<S>(1))); }
// A copy never replaces its target.
void copyFile(ConsoleCall& c, IFileManager& files) { c.ret(files.copyFile(c.arg<S>(0), c.arg<S>(1), true)); }

constexpr ConsoleDecl fileManagerCommands[] = {
    cmd::group("FileManager", fullAccess, COCDefault),
    Files::custom<&mountArchive, void, S, S>("mountArchive"),
    Files::custom<&fileExists, bool, S>("fileExists"),
    Files::custom<&deleteFile, bool, S>("deleteFile"),
    Files::custom<&moveFile, bool, S, S>("moveFile"),
    Files::custom<&copyFile, bool, S, S>("copyFile"),
};

} // namespace

ConsoleTable& fileManagerCommandTable() {
    static ConsoleTable table(fileManagerCommands);
    return table;
}

} // namespace kelo::ruv::io
