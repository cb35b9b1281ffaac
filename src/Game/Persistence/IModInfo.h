#pragma once
// The catalogue of installed mods and their levels (game modes, map types), read from
// the mods' "mod.desc" and the levels' "Info/<dir>.desc" description files. Made by the
// class name "kelo.ruv.ModInfo"; the map list checks its entries against it.
#include <string>
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv {

constexpr unsigned int IID_IModInfo = 121061;
constexpr unsigned int CID_ModInfo = 121062;
inline constexpr const char* ModInfoClassName = "kelo.ruv.ModInfo";

class IModInfo : public IBase {
public:
    struct MapType {
        int players = 0;
        std::string type;
        std::string locid;
        std::string text;
        bool ai = false;
    };
    struct GameMode {
        std::string type;
        std::vector<MapType> mapTypes;
    };
    struct Map {
        std::string dirName; // the level's directory name as listed
        std::string name;
        std::string briefing;
        std::string briefingLocid;
        std::string music;
        std::vector<GameMode> gameModes;
        int gsid = -1; // -1 when the description has none
    };
    struct Mod {
        std::string dir;  // "mods/" and the directory name
        std::string name; // the directory name in lower case
        std::string title, desc, url, music, logo, icon, version;
        std::vector<Map> maps;
        std::vector<std::string> gameModes; // every mode a level offers, once (case ignored)
    };

    virtual bool getModInfo() = 0;
    // Builds the catalogue on the first call; later calls read nothing.
    virtual std::vector<Mod>& getModList() = 0;
    virtual Map* getMap(const std::string& dirName) const = 0;
    virtual Mod* getCurrentMod() const = 0;
    virtual Map* findMapFromCurrentMod(const std::string& dirName) = 0;
    virtual Mod* getModFromName(const std::string& name) = 0;
    virtual Map* getMapFromGameSpyId(int gsid) = 0;
    virtual std::string getMapNameFromMap(const std::string& dirName) = 0;
    virtual std::string getMapPathFromMap(const std::string& dirName) = 0;
    virtual void addNameForGameMode(const std::string& mode, const std::string& displayName) = 0;
    virtual std::string getNameFromGameMode(const std::string& mode) = 0;
};

} // namespace kelo::ruv
