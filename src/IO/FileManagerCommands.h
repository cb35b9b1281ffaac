#pragma once
// The commands of the console object "FileManager" (full access): mounting an archive (only
// while the start-up archive script runs), testing for a file, and deleting, moving and
// copying files on the disk. Active while the file manager exists.
namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::io {

// The command table; the io module registers it last at initialisation and unregisters it at
// close.
ConsoleTable& fileManagerCommandTable();

} // namespace kelo::ruv::io
