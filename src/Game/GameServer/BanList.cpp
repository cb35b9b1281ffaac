#include "Game/GameServer/BanList.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameServer/GameServer.h"
#include "Game/IGame.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "IO/File/IFileSystem.h"
#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "IO/Stream.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

BanList* banList = nullptr;
const char* const BanList::banFileName = "settings/banlist.con";

namespace {

constexpr unsigned int ReasonKickedByAdmin = 21;
// A ban file larger than this is not read (thousands of lines are far below it).
constexpr unsigned int MaxBanFileSize = 64u << 20;

std::int64_t systemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }
int systemResolver(const std::string& text, io::ISocket::Address* out) {
    return io::UDPSocket::nameToAddress(text, out);
}

BanList::Clock g_banClock = &systemClock;
BanList::Resolver g_banResolver = &systemResolver;

GameServer* theGameServer() { return dynamic_cast<GameServer*>(game); }

world::IPlayer* playerOf(int id) { return playerManager ? playerManager->getPlayerFromId(id) : nullptr; }

std::string lowerCopy(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The leading decimal number of the text (an optional '+', then digits), as the C library
// reads it; 0 without digits. False when it exceeds the longest accepted number.
bool leadingNumber(const std::string& text, std::size_t from, std::int64_t& out) {
    std::size_t i = from;
    if (i < text.size() && text[i] == '+') ++i;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > BanList::MaxTimeNumber) return false;
    }
    out = value;
    return true;
}

void raiseBanScriptEvent(python::ScriptEvent event, world::IPlayer* player) {
    python::PyRef args = python::buildArgs(player);
    if (args) python::pythonHost()->handleEvent(event, args.get());
}

} // namespace

BanList::BanList() : m_addressSweep(m_addresses.end()), m_keySweep(m_keys.end()) {}

BanList* BanList::getInstance() {
    if (!game || !game->queryInterface(IID_IGameServer)) return nullptr;
    if (!banList) {
        banList = new BanList();
        banList->loadBanFile();
    }
    return banList;
}

BanList* BanList::existing() { return banList; }

void BanList::setClock(Clock clock) { g_banClock = clock ? clock : &systemClock; }
void BanList::setResolver(Resolver resolver) { g_banResolver = resolver ? resolver : &systemResolver; }
std::int64_t BanList::now() { return g_banClock(); }

// ---------------------------------------------------------------------------------------
// Times and words

bool BanList::isPlainWord(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Blanks, quotes, redirections, separators and control characters would change what
        // the line does when the ban file runs again.
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '>' || c == ';') return false;
    }
    return true;
}

bool BanList::refusedWord(const char* what, const std::string& text) {
    if (isPlainWord(text)) return false;
    KZR_LOG << "ban refused: the " << what
            << " holds a blank, a double quote, '>', ';' or a control character (" << text.size() << " bytes)";
    return true;
}

bool BanList::isNumeric(const std::string& text) { return text.find('-') == std::string::npos; }

bool BanList::parseBanTime(const std::string& text, BanInfo& info) {
    if (!isPlainWord(text)) return false;
    const std::string lower = lowerCopy(text);
    if (lower.empty() || lower == "perm") {
        info = BanInfo{0, Permanent};
        return true;
    }
    if (lower == "round") {
        info = BanInfo{0, Round};
        return true;
    }
    if (!isNumeric(text)) return false;
    std::int64_t number = 0;
    if (text[0] == ':') {
        if (!leadingNumber(text, 1, number)) return false;
        info = BanInfo{number, Timed};
        return true;
    }
    if (!leadingNumber(text, 0, number)) return false;
    info = BanInfo{now() + number, Timed};
    return true;
}

// ---------------------------------------------------------------------------------------
// The guarded address set

void BanList::bannedIpAdd(std::uint32_t ip) {
    std::lock_guard<std::mutex> lock(m_ipMutex);
    ++m_bannedIps[ip];
}

void BanList::bannedIpRemove(std::uint32_t ip) {
    std::lock_guard<std::mutex> lock(m_ipMutex);
    auto it = m_bannedIps.find(ip);
    if (it != m_bannedIps.end() && --it->second <= 0) m_bannedIps.erase(it);
}

bool BanList::isAddressBanned(const io::ISocket::Address* address) {
    if (!address) return false;
    std::lock_guard<std::mutex> lock(m_ipMutex);
    return m_bannedIps.count(address->ip) != 0;
}

void BanList::eraseAddress(AddressMap::iterator it) {
    if (it->second.resolved) bannedIpRemove(it->second.ip);
    m_addresses.erase(it);
}

// ---------------------------------------------------------------------------------------
// Changes

bool BanList::addAddressToBanList(const std::string& address, const std::string& time) {
    if (address.empty() || refusedWord("address", address) || refusedWord("time", time)) return false;
    io::ISocket::Address resolved;
    if (g_banResolver(address, &resolved) != 0) return false;
    BanInfo info;
    if (!parseBanTime(time, info)) return false;
    auto it = m_addresses.find(address);
    if (it != m_addresses.end()) eraseAddress(it);
    AddressBan ban;
    ban.info = info;
    ban.ip = resolved.ip;
    ban.resolved = true;
    m_addresses.emplace(address, ban);
    bannedIpAdd(resolved.ip);
    m_addressSweep = m_addresses.begin();
    return true;
}

bool BanList::addKeyToBanList(const std::string& key, const std::string& time) {
    if (key.empty() || refusedWord("key", key) || refusedWord("time", time)) return false;
    BanInfo info;
    if (!parseBanTime(time, info)) return false;
    m_keys[key] = info;
    m_keySweep = m_keys.begin();
    return true;
}

bool BanList::removeAddressFromBanList(const std::string& address) {
    auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return false;
    eraseAddress(it);
    m_addressSweep = m_addresses.begin();
    return true;
}

bool BanList::removeKeyFromBanList(const std::string& key) {
    if (m_keys.erase(key) == 0) return false;
    m_keySweep = m_keys.begin();
    return true;
}

void BanList::clearBanList() {
    m_addresses.clear();
    m_keys.clear();
    m_addressSweep = m_addresses.begin();
    m_keySweep = m_keys.begin();
    std::lock_guard<std::mutex> lock(m_ipMutex);
    m_bannedIps.clear();
}

bool BanList::isKeyBanned(const std::string& key) { return m_keys.count(key) != 0; }

// ---------------------------------------------------------------------------------------
// Expiry

template <class Map, class Expired, class Erase>
void BanList::sweep(Map& map, typename Map::iterator& position, Expired expired, Erase erase) {
    if (map.empty()) return;
    for (int examined = 0; examined < SweepPerFrame && !map.empty(); ++examined) {
        if (position == map.end()) position = map.begin();
        if (expired(position->second)) position = erase(position);
        else ++position;
    }
    if (position == map.end()) position = map.begin();
}

bool BanList::update(float) {
    const std::int64_t t = now();
    auto ended = [t](const BanInfo& info) { return info.kind == Timed && info.time != 0 && info.time <= t; };
    sweep(
        m_addresses, m_addressSweep, [&](const AddressBan& ban) { return ended(ban.info); },
        [this](AddressMap::iterator it) {
            if (it->second.resolved) bannedIpRemove(it->second.ip);
            return m_addresses.erase(it);
        });
    sweep(m_keys, m_keySweep, ended, [this](KeyMap::iterator it) { return m_keys.erase(it); });
    return true;
}

void BanList::endOfRound() {
    clearBanList();
    loadBanFile();
}

// ---------------------------------------------------------------------------------------
// Listings and the file

bool BanList::getSimplifiedBanList(std::list<std::string>& lines, bool verbose) {
    lines.clear();
    const std::int64_t t = now();
    auto line = [&](const char* prefix, const std::string& text, const BanInfo& info) {
        std::string out = prefix + text;
        if (info.kind == Timed) {
            char number[32];
            std::snprintf(number, sizeof number, "%" PRId64, verbose ? info.time - t : info.time);
            out += verbose ? " Time Left: " : " :";
            out += number;
        } else if (info.kind == Round) {
            if (!verbose) return;
            out += " Round";
        } else {
            out += " Perm";
        }
        lines.push_back(out);
    };
    for (const auto& [address, ban] : m_addresses) line(verbose ? "IP: " : "", address, ban.info);
    for (const auto& [key, info] : m_keys) line(verbose ? "Key: " : "key:", key, info);
    return true;
}

bool BanList::storeBanList() {
    if (!io::fileManager) return false;
    std::list<std::string> lines;
    getSimplifiedBanList(lines, false);
    std::string text;
    for (const std::string& l : lines) {
        if (l.compare(0, 4, "key:") == 0) text += "admin.addKeyToBanList " + l.substr(4);
        else text += "admin.addAddressToBanList " + l;
        text += '\n';
    }
    // Written whole beside the file, then put in its place: a failed write leaves the old
    // file as it was.
    const std::string temporary = std::string(banFileName) + ".tmp";
    io::IStream* stream = io::fileManager->open(temporary, io::FM_Create, io::FA_Write, 0);
    if (!stream) return false;
    const unsigned int written = text.empty() ? 0 : stream->write(text.data(), static_cast<unsigned int>(text.size()));
    stream->flushWrite();
    stream->release();
    if (written != text.size() || !io::fileManager->moveFile(temporary, banFileName)) {
        io::fileManager->deleteFile(temporary);
        KZR_LOG << "could not write the ban file " << banFileName;
        return false;
    }
    return true;
}

bool BanList::loadBanFile() {
    if (!io::fileManager) return false;
    io::IStream* stream = io::fileManager->open(banFileName, io::FM_Open, io::FA_Read, 0);
    if (!stream) return false;
    std::string text;
    char chunk[65536];
    unsigned int got = 0;
    while ((got = stream->read(chunk, sizeof chunk)) > 0) {
        if (text.size() + got > MaxBanFileSize) {
            KZR_LOG << "ban file " << banFileName << " is larger than " << MaxBanFileSize << " bytes; not read";
            text.clear();
            break;
        }
        text.append(chunk, got);
    }
    stream->release();
    std::istringstream in(text);
    std::string lineText;
    int number = 0;
    while (std::getline(in, lineText)) {
        ++number;
        std::istringstream words(lineText);
        std::string command, value, time, extra;
        if (!(words >> command)) continue; // blank line
        words >> value >> time >> extra;
        const std::string lower = lowerCopy(command);
        bool ok = false;
        if (!value.empty() && extra.empty()) {
            if (lower == "admin.addaddresstobanlist") ok = addAddressToBanList(value, time);
            else if (lower == "admin.addkeytobanlist") ok = addKeyToBanList(value, time);
        }
        if (!ok) KZR_LOG << banFileName << "(" << number << "): ban not taken: " << lineText;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Connected players

void BanList::banPlayer(int playerId, const std::string& time) {
    world::IPlayer* p = playerOf(playerId);
    if (!p || !p->getIsConnected() || playerId == 255) return;
    GameServer* server = theGameServer();
    std::string address;
    if (server && server->getPlayerConnectionIp(p, address)) addAddressToBanList(address, time);
    alertOnBanned(playerId, time);
    if (server) server->kickPlayer(playerId, ReasonKickedByAdmin, "");
}

void BanList::banPlayerKey(int playerId, const std::string& time) {
    world::IPlayer* p = playerOf(playerId);
    if (!p || !p->getIsConnected()) return;
    GameServer* server = theGameServer();
    if (server) addKeyToBanList(server->getPlayerKey(playerId), time);
    alertOnBanned(playerId, time);
    if (server) server->kickPlayer(playerId, ReasonKickedByAdmin, "");
}

void BanList::alertOnBanned(int playerId, const std::string& time) {
    world::IPlayer* p = playerOf(playerId);
    BanInfo info;
    if (!p || !parseBanTime(time, info)) return;
    if (game) game->sendGameEventToAllConnected(new KickBanEvent(playerId, true, 0));
    // A ban in seconds carries its absolute end.
    python::PyRef args = python::buildArgs(p, info.time, static_cast<int>(info.kind));
    if (args) python::pythonHost()->handleEvent(python::SEPlayerBanned, args.get());
}

void BanList::alertOnKicked(int playerId) {
    world::IPlayer* p = playerOf(playerId);
    if (!p) return;
    if (game) game->sendGameEventToAllConnected(new KickBanEvent(playerId, false, 0));
    raiseBanScriptEvent(python::SEPlayerKicked, p);
}

// ---------------------------------------------------------------------------------------
// The administrator's commands

std::string BanList::consoleBanPlayer(const std::string& player, const std::string& time) {
    world::IPlayer* p = playerManager ? playerManager->getPlayerFromIdString(player) : nullptr;
    if (!p) return "Player not found.";
    banPlayer(p->getId(), time);
    storeBanList();
    return "";
}

std::string BanList::consoleBanPlayerKey(const std::string& player, const std::string& time) {
    world::IPlayer* p = playerManager ? playerManager->getPlayerFromIdString(player) : nullptr;
    if (!p) return "Player not found.";
    banPlayerKey(p->getId(), time);
    storeBanList();
    return "";
}

bool BanList::consoleAddAddressToBanList(const std::string& address, const std::string& time) {
    addAddressToBanList(address, time);
    return storeBanList();
}

bool BanList::consoleAddKeyToBanList(const std::string& key, const std::string& time) {
    addKeyToBanList(key, time);
    return storeBanList();
}

bool BanList::consoleRemoveAddressFromBanList(const std::string& address) {
    removeAddressFromBanList(address);
    return storeBanList();
}

bool BanList::consoleRemoveKeyFromBanList(const std::string& key) {
    removeKeyFromBanList(key);
    return storeBanList();
}

bool BanList::consoleClearBanList() {
    clearBanList();
    return storeBanList();
}

std::string BanList::consoleListBannedAddresses() {
    std::list<std::string> lines;
    getSimplifiedBanList(lines, true);
    std::string out;
    for (const std::string& l : lines)
        if (l.compare(0, 4, "Key:") != 0) out += l + "\n";
    return out;
}

std::string BanList::consoleListBannedKeys() {
    std::list<std::string> lines;
    getSimplifiedBanList(lines, true);
    std::string out;
    for (const std::string& l : lines)
        if (l.compare(0, 5, "Key: ") == 0) out += l + "\n";
    return out;
}

} // namespace kelo::ruv
