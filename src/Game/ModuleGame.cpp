#include "Game/ModuleGame.h"

#include "Game/GameServer/MapList.h"
#include "Game/Persistence/ModInfo.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

MapList* readAccess() { return MapList::consoleReadAccess(); }
MapList* writeAccess() { return MapList::consoleWriteAccess(); }
MapList* direct() { return mapList; }

using Read = cmd::Target<&readAccess>;
using Write = cmd::Target<&writeAccess>;
using Direct = cmd::Target<&direct>;

// The map list's operations with their override flag off, as the console calls them.
void load(ConsoleCall& c, MapList& m) { c.ret(m.load(false)); }
void save(ConsoleCall& c, MapList& m) { c.ret(m.save()); }
void configFile(ConsoleCall& c, MapList& m) {
    if (c.count() == 0) {
        c.ret(m.getConfigFile());
        return;
    }
    m.setConfigFile(c.arg<std::string>(0));
    c.ret(std::string());
}
void mapCount(ConsoleCall& c, MapList& m) { c.ret(m.getMapCount()); }
void currentMap(ConsoleCall& c, MapList& m) { c.ret(m.getCurrentMap()); }
void clear(ConsoleCall& c, MapList& m) { c.ret(m.clear(false)); }
void remove(ConsoleCall& c, MapList& m) { c.ret(m.removeEntry(c.arg<int>(0), false) ? 1 : 0); }
void list(ConsoleCall& c, MapList& m) { c.ret(m.formatListForConsole(false)); }
void append(ConsoleCall& c, MapList& m) {
    c.ret(m.appendEntry(c.arg<std::string>(0), c.arg<std::string>(1), c.count() > 2 ? c.arg<int>(2) : 0, false));
}
void insert(ConsoleCall& c, MapList& m) {
    c.ret(m.insertEntry(c.arg<int>(0), c.arg<std::string>(1), c.arg<std::string>(2), c.count() > 3 ? c.arg<int>(3) : 0,
                        false));
}

constexpr ConsoleDecl gameCommands[] = {
    cmd::group("maplist", endUserAccess, COCDefault),
    Write::custom<&load, bool>("load"),
    Read::custom<&save, bool>("save"),
    Direct::custom<&configFile, std::string, std::string>("configFile", 0),
    Read::custom<&mapCount, int>("mapCount"),
    Read::custom<&currentMap, int>("currentMap"),
    Write::custom<&clear, bool>("clear"),
    Write::custom<&remove, int, int>("remove"),
    Read::custom<&list, std::string>("list"),
    Write::custom<&append, bool, std::string, std::string, int>("append", 2),
    Write::custom<&insert, bool, int, std::string, std::string, int>("insert", 3),
};

ConsoleTable& gameTable() {
    static ConsoleTable table(gameCommands);
    return table;
}

} // namespace

IModInfo* g_modInfo = nullptr;

void ModuleGame::getClassList(std::vector<ClassRegInfo>& classes) {
    // The player back end's classes join this list with their subsystem.
    classes.push_back({CID_ModInfo, ModInfoClassName, &ModInfo::create});
}

void ModuleGame::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"ModInfo", reinterpret_cast<void**>(&g_modInfo), IID_IModInfo, CID_ModInfo, SF_CreateNow});
}

IBase* ModuleGame::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

bool ModuleGame::init() {
    gameTable().registerObjects();
    return true;
}

void ModuleGame::close() { gameTable().unregisterObjects(); }

} // namespace kelo::ruv
