#pragma once
// The standard mod and level catalogue over the XML document layer.
#include <map>
#include <string>
#include <vector>

#include "Game/Persistence/IModInfo.h"

namespace kelo::ruv {

class XMLNode;

class ModInfo : public IModInfo {
    KZR_IMPLEMENT_REFCOUNT
public:
    // The class manager's factory of CID_ModInfo.
    static IBase* create(unsigned int iid, IBase* outer);

    ModInfo() = default;
    ~ModInfo() override = default;

    IBase* queryInterface(unsigned int iid) override;
    bool getModInfo() override { return true; }
    std::vector<Mod>& getModList() override;
    Map* getMap(const std::string& dirName) const override;
    Mod* getCurrentMod() const override;
    Map* findMapFromCurrentMod(const std::string& dirName) override { return getMap(dirName); }
    Mod* getModFromName(const std::string& name) override;
    Map* getMapFromGameSpyId(int gsid) override;
    std::string getMapNameFromMap(const std::string& dirName) override;
    std::string getMapPathFromMap(const std::string& dirName) override;
    void addNameForGameMode(const std::string& mode, const std::string& displayName) override;
    std::string getNameFromGameMode(const std::string& mode) override;

    // A mod's fields from the text of its "mod.desc", a level's from the text of its ".desc"
    // (false when the text holds no root element); sourceName names the file in log lines.
    static void readModDescriptionText(Mod& mod, const std::string& text);
    static bool readLevelDescriptionText(Mod& mod, Map& map, const std::string& text, const std::string& sourceName);

private:
    void readModDescription(Mod& mod);
    bool readLevelDescription(Mod& mod, Map& map);

    mutable std::vector<Mod> m_mods;
    bool m_loaded = false;
    std::map<std::string, std::string> m_gameModeNames;
};

// The part of an archive name before "_client.zip", else before "_server.zip", else the
// name unchanged.
std::string makeDirName(const std::string& fileName);

} // namespace kelo::ruv
