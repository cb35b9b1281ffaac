#include "Game/GameServer/MapList.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "Core/Base.h"
#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Core/StringUtil.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Persistence/IModInfo.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"

namespace kelo::ruv {

MapList* mapList = MapList::instance();

namespace {

// Sets the force flag for one call and restores it after.
class ForceScope {
public:
    ForceScope(bool& flag, bool force) : m_flag(flag), m_saved(flag) {
        if (force) m_flag = true;
    }
    ~ForceScope() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

void putU16(std::vector<unsigned char>& out, std::size_t& at, std::uint32_t v) {
    out[at++] = static_cast<unsigned char>(v & 0xFF);
    out[at++] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

} // namespace

MapList* MapList::instance() {
    static MapList list;
    return &list;
}

MapList* MapList::consoleReadAccess() { return instance(); }
MapList* MapList::consoleWriteAccess() { return instance()->isModifiable() ? instance() : nullptr; }

bool MapList::isModifiable() const {
    if (m_forceModifiable) return true;
    return game && game->queryInterface(IID_IGameServer) != nullptr;
}

void MapList::setConfigFile(const std::string& path) {
    m_configFile = path;
    m_configFileFromOperator = false;
}

void MapList::setConfigFileFromCommandLine(const std::string& path) {
    m_configFile = path;
    m_configFileFromOperator = true;
}

void MapList::setCurrentMap(int index, bool force) {
    ForceScope f(m_forceModifiable, force);
    if (!isModifiable()) return;
    m_currentMap = index;
    internalSetDirty();
}

MapListEntry* MapList::getEntry(int index) {
    return validateIndex(index) ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

int MapList::getIndexFromName(const std::string& name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].mapName == name) return static_cast<int>(i);
    return -1;
}

bool MapList::clear(bool force) {
    ForceScope f(m_forceModifiable, force);
    if (!isModifiable()) return false;
    m_currentMap = -1;
    m_entries.clear();
    internalSetDirty();
    return true;
}

bool MapList::removeEntry(int index, bool force) {
    ForceScope f(m_forceModifiable, force);
    if (!validateIndex(index) || !isModifiable()) return false;
    internalSetDirty();
    m_entries.erase(m_entries.begin() + index);
    if (m_currentMap >= index) --m_currentMap;
    return true;
}

std::string MapList::formatListForConsole(bool compact) const {
    // Appended in place (an administrator's listing is asked for often): no stream.
    std::string out;
    std::size_t total = 0;
    for (const MapListEntry& e : m_entries) total += e.mapName.size() + e.gameMode.size() + 20;
    out.reserve(total);
    char digits[24];
    auto number = [&](std::size_t v) {
        const auto r = std::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, r.ptr);
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const MapListEntry& e = m_entries[i];
        if (compact) {
            out += e.mapName;
            out += ' ';
            out += e.gameMode;
            out += ' ';
            number(e.size);
        } else {
            number(i);
            out += ": \"";
            out += e.mapName;
            out += "\" ";
            out += e.gameMode;
            if (e.size != 0) {
                out += ' ';
                number(e.size);
            }
        }
        out += '\n';
    }
    return out;
}

bool MapList::checkIfValidEntry(const std::string& mapName, const std::string& gameMode) {
    IModInfo* info = classManager ? static_cast<IModInfo*>(classManager->createInstance(
                                        std::string(ModInfoClassName), IID_IModInfo, nullptr))
                                  : nullptr;
    if (!info) return false;
    info->getModList();
    const IModInfo::Map* map = info->findMapFromCurrentMod(mapName);
    if (!map) {
        KZR_INFO << "could not add to maplist. map not found:" << mapName << " gameMode:" << gameMode;
        info->release();
        return false;
    }
    bool valid = compareIgnoreCase(gameMode, "sp1") == 0;
    for (const IModInfo::GameMode& m : map->gameModes) valid = valid || compareIgnoreCase(m.type, gameMode) == 0;
    info->release();
    if (!valid) KZR_INFO << "could not add to maplist. gameMode not found:" << mapName << " gameMode:" << gameMode;
    return valid;
}

bool MapList::checkNames(const std::string& mapName, const std::string& gameMode) const {
    if (mapName.size() > MaxNameLength || gameMode.size() > MaxNameLength) {
        KZR_INFO << "could not add to maplist. name longer than " << MaxNameLength << " bytes";
        return false;
    }
    if (isUnsafeConsoleValue(mapName) || isUnsafeConsoleValue(gameMode)) {
        KZR_INFO << "could not add to maplist. a name holds a double quote, a control character or '>'";
        return false;
    }
    if (m_entries.size() >= MaxEntries) {
        KZR_INFO << "could not add to maplist. the list holds " << MaxEntries << " entries";
        return false;
    }
    return true;
}

bool MapList::appendEntry(const std::string& mapName, const std::string& gameMode, int size, bool force) {
    ForceScope f(m_forceModifiable, force);
    if (!checkNames(mapName, gameMode) || !checkIfValidEntry(mapName, gameMode)) return false;
    if (!isModifiable()) return false;
    m_entries.push_back(MapListEntry{mapName, gameMode, static_cast<std::uint16_t>(std::clamp(size, 0, 64))});
    internalSetDirty();
    return true;
}

bool MapList::insertEntry(int index, const std::string& mapName, const std::string& gameMode, int size, bool force) {
    ForceScope f(m_forceModifiable, force);
    if (!checkNames(mapName, gameMode) || !checkIfValidEntry(mapName, gameMode)) return false;
    if (!validateIndex(index) || !isModifiable()) return false;
    m_entries.insert(m_entries.begin() + index,
                     MapListEntry{mapName, gameMode, static_cast<std::uint16_t>(std::clamp(size, 0, 64))});
    if (m_currentMap >= index) ++m_currentMap;
    internalSetDirty();
    return true;
}

bool MapList::load(bool force) {
    if (m_configFile.empty()) return false;
    // The operator's file is read where and as it is spelled, capitals and all.
    if (m_configFileFromOperator && io::fileManager) io::fileManager->addOperatorFile(m_configFile);
    internalSetDirty();
    ForceScope f(m_forceModifiable, force);
    if (isModifiable()) clear(false);
    if (!io::mainConsole) return false;
    const bool relative = io::mainConsole->getUseRelativePaths();
    io::mainConsole->setUseRelativePaths(false);
    const bool result = io::mainConsole->run(m_configFile);
    io::mainConsole->setUseRelativePaths(relative);
    return result;
}

bool MapList::save() {
    if (m_configFile.empty()) return false;
    std::string text;
    for (const MapListEntry& e : m_entries) {
        // Entries are checked when added; one that still could not read back is left out.
        if (isUnsafeConsoleValue(e.mapName) || isUnsafeConsoleValue(e.gameMode)) {
            KZR_LOG << "maplist entry not saved: a name holds a double quote, a control character or '>'";
            continue;
        }
        text += "maplist.append \"" + e.mapName + "\" \"" + e.gameMode + "\" " + std::to_string(e.size) + "\n";
    }
    return writeSettingsFile(m_configFile, m_configFileFromOperator, text, false);
}

void MapList::generateDataBlock() {
    std::size_t total = 4;
    for (const MapListEntry& e : m_entries) total += e.mapName.size() + e.gameMode.size() + 6;
    m_dataBlock.assign(total, 0);
    std::size_t at = 0;
    putU16(m_dataBlock, at, static_cast<std::uint32_t>(m_entries.size()));
    putU16(m_dataBlock, at, static_cast<std::uint32_t>(m_currentMap) & 0xFFFFu);
    for (const MapListEntry& e : m_entries) {
        putU16(m_dataBlock, at, static_cast<std::uint32_t>(e.mapName.size()));
        std::copy(e.mapName.begin(), e.mapName.end(), m_dataBlock.begin() + static_cast<std::ptrdiff_t>(at));
        at += e.mapName.size();
        putU16(m_dataBlock, at, static_cast<std::uint32_t>(e.gameMode.size()));
        std::copy(e.gameMode.begin(), e.gameMode.end(), m_dataBlock.begin() + static_cast<std::ptrdiff_t>(at));
        at += e.gameMode.size();
        putU16(m_dataBlock, at, e.size);
    }
    m_dataBlockValid = true;
}

int MapList::getDataBlockSize() {
    if (!m_dataBlockValid) generateDataBlock();
    return static_cast<int>(m_dataBlock.size());
}

unsigned char* MapList::getDataBlock() {
    if (!m_dataBlockValid) generateDataBlock();
    return m_dataBlock.data();
}

bool MapList::updateFromDataBlock(const unsigned char* data, unsigned int length) {
    m_entries.clear();
    std::size_t at = 0;
    auto u16 = [&](std::uint32_t& v) {
        if (length - at < 2 || at > length) return false;
        v = static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8);
        at += 2;
        return true;
    };
    auto bytes = [&](std::string& s, std::uint32_t n) {
        if (length - at < n) return false;
        s.assign(reinterpret_cast<const char*>(data) + at, n);
        at += n;
        return true;
    };
    std::uint32_t count = 0, current = 0;
    if (!data || !u16(count) || !u16(current)) return false;
    m_currentMap = static_cast<int>(current);
    for (std::uint32_t i = 0; i < count; ++i) {
        MapListEntry e;
        std::uint32_t n = 0, size = 0;
        if (!u16(n) || !bytes(e.mapName, n) || !u16(n) || !bytes(e.gameMode, n) || !u16(size)) return false;
        e.size = static_cast<std::uint16_t>(size);
        m_entries.push_back(std::move(e));
    }
    return true;
}

} // namespace kelo::ruv
