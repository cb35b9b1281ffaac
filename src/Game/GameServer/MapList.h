#pragma once
// The server's map rotation: entries of map, game mode and size with the index of the
// current one, behind the console object `maplist`. Every change marks the list dirty;
// the server then sends it to the clients as data block type 5:
//   u16 N, u16 currentMap (-1 as 65535), then N times:
//   u16 L1, L1 bytes map name, u16 L2, L2 bytes game mode, u16 size    (little-endian)
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kelo::ruv {

struct MapListEntry {
    std::string mapName;
    std::string gameMode;
    std::uint16_t size = 0; // 0: sv.maxPlayers applies
};

class MapList {
public:
    // The type-5 block's fields are 16 bits: longer names and more entries are refused.
    static constexpr std::size_t MaxNameLength = 65535;
    static constexpr std::size_t MaxEntries = 65535;

    static MapList* instance();
    static MapList* consoleReadAccess();
    // The instance while the list may change, else null.
    static MapList* consoleWriteAccess();

    // True on a server (the game object answers the game-server interface) or while forced.
    bool isModifiable() const;

    bool load(bool force);
    bool save();

    // The path of the map-list file: an operator's path from the command line is used
    // where it is; one set later (maplist.configFile) stays inside the working and mod
    // directories.
    const std::string& getConfigFile() const { return m_configFile; }
    void setConfigFile(const std::string& path);
    void setConfigFileFromCommandLine(const std::string& path);

    int getCurrentMap() const { return m_currentMap; }
    void setCurrentMap(int index, bool force);
    int getMapCount() const { return static_cast<int>(m_entries.size()); }
    MapListEntry* getEntry(int index);
    int getIndexFromName(const std::string& name) const;
    bool clear(bool force);
    bool removeEntry(int index, bool force);
    std::string formatListForConsole(bool compact) const;
    // The map must be a level of the current mod that offers the game mode ("sp1" serves
    // every map); otherwise an Info line tells which part was not found.
    bool checkIfValidEntry(const std::string& mapName, const std::string& gameMode);
    bool appendEntry(const std::string& mapName, const std::string& gameMode, int size, bool force);
    bool insertEntry(int index, const std::string& mapName, const std::string& gameMode, int size, bool force);
    bool validateIndex(int index) const { return index >= 0 && index < getMapCount(); }

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    void internalSetDirty() {
        m_dirty = true;
        m_dataBlockValid = false;
    }
    int getDataBlockSize();
    unsigned char* getDataBlock();
    // The receiving side: replaces the entries by those of a block. Reading stops at the
    // block's end; false when the block was shorter than its counts.
    bool updateFromDataBlock(const unsigned char* data, unsigned int length);

    MapList() = default;

private:
    MapList(const MapList&) = delete;
    MapList& operator=(const MapList&) = delete;

    // Names that the block or the file could not carry back as the same value.
    bool checkNames(const std::string& mapName, const std::string& gameMode) const;
    void generateDataBlock();

    std::string m_configFile;
    int m_currentMap = -1;
    std::deque<MapListEntry> m_entries;
    bool m_dirty = false;
    bool m_dataBlockValid = false;
    std::vector<unsigned char> m_dataBlock;
    bool m_forceModifiable = false;
    bool m_configFileFromOperator = false;
};

extern MapList* mapList;

} // namespace kelo::ruv
