#include "Game/Persistence/ModInfo.h"

#include <charconv>
#include <list>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/StringUtil.h"
#include "Game/Persistence/XMLDocument.h"
#include "IO/File/IFileSystem.h"

namespace kelo::ruv {

namespace {

bool same(const std::string& a, const std::string& b) { return compareIgnoreCase(a, b) == 0; }

// A whole decimal integer; false (value untouched) for anything else, overflow included.
bool parseDecimal(const std::string& text, int& value) {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    int v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || b == e) return false;
    value = v;
    return true;
}

void listDirectories(const std::string& path, std::vector<std::string>& out) {
    std::list<io::FileInfo> entries;
    if (io::fileManager) io::fileManager->findFiles(path, false, entries);
    for (const io::FileInfo& e : entries) {
        if (!e.isDirectory) continue;
        std::string n = e.name;
        while (!n.empty() && (n.back() == '/' || n.back() == '\\')) n.pop_back();
        out.push_back(extractFileName(n));
    }
}

// The fields of a parsed "mod.desc".
void readModFields(IModInfo::Mod& mod, const XMLDocument& doc) {
    using Mod = IModInfo::Mod;
    struct Field {
        const char* element;
        std::string Mod::*field;
    };
    static const Field fields[] = {{"title", &Mod::title}, {"desc", &Mod::desc},   {"url", &Mod::url},
                                   {"music", &Mod::music}, {"logo", &Mod::logo},   {"icon", &Mod::icon},
                                   {"version", &Mod::version}};
    for (const XMLNode* c : doc.children)
        for (const Field& f : fields)
            if (same(c->name, f.element)) mod.*f.field = c->text;
}

// The fields of a parsed level description; path names the file in log lines.
bool readLevelFields(IModInfo::Mod& mod, IModInfo::Map& map, const XMLDocument& doc, const std::string& path) {
    using MapType = IModInfo::MapType;
    using GameMode = IModInfo::GameMode;

    map.gsid = -1;
    for (const XMLAttribute* a : doc.attributes) {
        if (a->name != "gsid") continue;
        const std::string value = doc.getAttribute("gsid");
        if (!parseDecimal(value, map.gsid))
            KZR_LOG << "Level description " << path << ": gsid \"" << value << "\" is not a number";
        break;
    }
    for (const XMLNode* c : doc.children) {
        if (same(c->name, "name")) {
            map.name = c->text;
        } else if (same(c->name, "briefing")) {
            map.briefing = c->text;
            map.briefingLocid = c->getAttribute("locid");
        } else if (same(c->name, "music")) {
            map.music = c->text;
        } else if (same(c->name, "modes")) {
            for (const XMLNode* m : c->children) {
                if (!same(m->name, "mode")) continue;
                GameMode mode;
                mode.type = m->getAttribute("type");
                bool known = false;
                for (const std::string& g : mod.gameModes) known = known || same(g, mode.type);
                if (!known) mod.gameModes.push_back(mode.type);
                for (const XMLNode* t : m->children) {
                    if (!same(t->name, "maptype")) continue;
                    MapType type;
                    const std::string players = t->getAttribute("players");
                    if (!players.empty() && !parseDecimal(players, type.players)) {
                        type.players = 0;
                        KZR_LOG << "Level description " << path << ": players \"" << players
                                << "\" is not a number";
                    }
                    type.type = t->getAttribute("type");
                    type.locid = t->getAttribute("locid");
                    type.text = t->text;
                    const std::string ai = t->getAttribute("ai");
                    int aiValue = 0;
                    type.ai = !ai.empty() && parseDecimal(ai, aiValue) && aiValue != 0;
                    mode.mapTypes.push_back(std::move(type));
                }
                map.gameModes.push_back(std::move(mode));
            }
        }
    }
    return true;
}

std::string currentModDirectory() {
    static const std::string def = "mods/kzr";
    return settings ? settings->stringGet("GSModDirectory", def) : def;
}

} // namespace

IBase* ModInfo::create(unsigned int iid, IBase* outer) { return createInstanceOf<ModInfo>(iid, outer); }

IBase* ModInfo::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModInfo ? this : nullptr;
}

std::vector<IModInfo::Mod>& ModInfo::getModList() {
    if (m_loaded) return m_mods;
    m_loaded = true;
    std::vector<std::string> modDirs;
    listDirectories("@ROOT@/mods/", modDirs);
    for (const std::string& d : modDirs) {
        Mod mod;
        mod.dir = "mods/" + d;
        readModDescription(mod);
        m_mods.push_back(std::move(mod));
    }
    for (Mod& mod : m_mods) {
        std::vector<std::string> levelDirs;
        listDirectories("@ROOT@/" + mod.dir + "/Levels/", levelDirs);
        for (const std::string& l : levelDirs) {
            Map map;
            map.dirName = l;
            if (readLevelDescription(mod, map)) mod.maps.push_back(std::move(map));
        }
    }
    return m_mods;
}

void ModInfo::readModDescription(Mod& mod) {
    std::string n = mod.dir.substr(mod.dir.find('/') + 1);
    setLowerCase(n);
    const std::size_t bs = n.find('\\');
    if (bs != std::string::npos) n.erase(0, bs + 1);
    mod.name = n;

    XMLDocument doc;
    if (doc.parse("@ROOT@/" + mod.dir + "/mod.desc")) readModFields(mod, doc);
}

void ModInfo::readModDescriptionText(Mod& mod, const std::string& text) {
    XMLDocument doc;
    if (doc.parseText(text, "mod.desc")) readModFields(mod, doc);
}

bool ModInfo::readLevelDescription(Mod& mod, Map& map) {
    const std::string path = "@ROOT@/" + mod.dir + "/levels/" + map.dirName + "/Info/" + map.dirName + ".desc";
    XMLDocument doc;
    return doc.parse(path) && readLevelFields(mod, map, doc, path);
}

bool ModInfo::readLevelDescriptionText(Mod& mod, Map& map, const std::string& text, const std::string& sourceName) {
    XMLDocument doc;
    return doc.parseText(text, sourceName) && readLevelFields(mod, map, doc, sourceName);
}

IModInfo::Mod* ModInfo::getCurrentMod() const {
    const std::string dir = currentModDirectory();
    for (Mod& m : m_mods)
        if (same(m.dir, dir)) return &m;
    return nullptr;
}

IModInfo::Map* ModInfo::getMap(const std::string& dirName) const {
    Mod* mod = getCurrentMod();
    if (!mod) return nullptr;
    for (Map& m : mod->maps)
        if (same(m.dirName, dirName)) return &m;
    return nullptr;
}

IModInfo::Mod* ModInfo::getModFromName(const std::string& modName) {
    for (Mod& m : m_mods)
        if (same(m.name, modName)) return &m;
    return nullptr;
}

IModInfo::Map* ModInfo::getMapFromGameSpyId(int gsid) {
    for (Mod& mod : m_mods)
        for (Map& m : mod.maps)
            if (m.gsid == gsid) return &m;
    return nullptr;
}

std::string ModInfo::getMapNameFromMap(const std::string& dirName) {
    const Map* m = getMap(dirName);
    return m ? m->name : dirName;
}

std::string ModInfo::getMapPathFromMap(const std::string& dirName) {
    const Map* m = getMap(dirName);
    return m ? m->dirName : dirName;
}

void ModInfo::addNameForGameMode(const std::string& mode, const std::string& displayName) {
    m_gameModeNames[mode] = displayName;
}

std::string ModInfo::getNameFromGameMode(const std::string& mode) {
    std::string key = mode;
    setLowerCase(key);
    auto it = m_gameModeNames.find(key);
    return it != m_gameModeNames.end() ? it->second : std::string("Unknown Gamemode");
}

std::string makeDirName(const std::string& fileName) {
    std::size_t p = fileName.find("_client.zip");
    if (p == std::string::npos) p = fileName.find("_server.zip");
    return p == std::string::npos ? fileName : fileName.substr(0, p);
}

} // namespace kelo::ruv
