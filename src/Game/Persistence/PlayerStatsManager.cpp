#include "Game/Persistence/PlayerStatsManager.h"

#include <climits>
#include <cstdlib>
#include <initializer_list>

namespace kelo::ruv {

namespace {

struct Family {
    const char* stem; // the key's letters; a family's keys add the digits 0 upward
    std::initializer_list<const char*> names;
    bool numbered;
};

// The table in order; the first pair stands twice.
const Family Table[] = {
    {"pID", {"player id"}, false},
    {"pID", {"player id"}, false},
    {"cID", {"clanID"}, false},
    {"t", {"team"}, false},
    {"m", {"map"}, false},
    {"gm", {"game mode"}, false},
    {"a", {"round end army"}, false},
    {"ctime", {"time"}, false},
    {"c", {"complete"}, false},
    {"h", {"hostname"}, false},
    {"ip", {"ip address"}, false},
    {"v", {"version"}, false},
    {"kck", {"times kicked"}, false},
    {"ban", {"times banned"}, false},
    {"rs", {"round end score"}, false},
    {"cs", {"commander score"}, false},
    {"ts", {"team score"}, false},
    {"ss", {"skill scoare"}, false},
    {"ab", {"badges"}, false},
    {"am", {"medals"}, false},
    {"as", {"end of round start"}, false},
    {"ap", {"purple hear"}, false},
    {"tco", {"time played as commander"}, false},
    {"tsl", {"time played as squad leader"}, false},
    {"tsm", {"time played as squad member"}, false},
    {"tlw", {"time played as lone wolf"}, false},
    {"tk",
     {"time as anti-tank", "time as assault", "time as engineer", "time as medic", "time as spec op", "time as support",
      "time as sniper"},
     true},
    {"kk",
     {"kills as anti-tank", "kills as assault", "kills as engineer", "kills as medic", "kills as spec ops",
      "kills as support", "kills as sniper"},
     true},
    {"dk",
     {"deaths as anti-tank", "deaths as assault", "deaths as engineer", "deaths as medic", "deaths as spec ops",
      "deaths as support", "deaths as sniper"},
     true},
    {"tv",
     {"time in armor", "time in aviator", "time in air-defense", "time in helicopter", "time in transport",
      "time in artillery", "time in ground-def"},
     true},
    {"tvp", {"time in parachute"}, false},
    {"kv",
     {"kills in armor", "kills in aviator", "kills in air-defense", "kills in helicopter", "kills in transport",
      "kills in artillery", "kills in ground-def"},
     true},
    {"kvr", {"road kill"}, false},
    {"bv",
     {"deaths by armor", "deaths by aviator", "deaths by air-def", "deaths by helicopter", "deaths by transport",
      "deaths by artillery", "deaths by ground-def"},
     true},
    {"ta", {"time as USA", "time as MEC", "time as Chinese"}, true},
    {"tw",
     {"time with assault rifle", "time with assault rifle w/gl", "time with carbine", "time with light mg",
      "time with sniper rifle", "time with pistol", "time with at/aa", "time with smg", "time with shotgun"},
     true},
    {"kw",
     {"kills with assault rifle", "kills with assault rifle w/gl", "kills with carbine", "kills with light mg",
      "kills with sniper rifle", "kills with pistol", "kills with at/aa", "kills with smg", "kills with shotgun"},
     true},
    {"bw",
     {"deaths by assault rifle", "deaths by assault rifle w/gl", "deaths by carbine", "deaths by light mg",
      "deaths by sniper rifle", "deaths by pistol", "deaths by at/aa", "deaths by smg", "deaths by shotgun"},
     true},
    {"sw",
     {"shots with assault rifle", "shots with assault rifle w/gl", "shots with carbine", "shots with light mg",
      "shots with sniper rifle", "shots with pistol", "shots with at/aa", "shots with smg", "shots with shotgun"},
     true},
    {"hw",
     {"hits with assault rifle", "hits with assault rifle w/gl", "hits with carbine", "hits with light mg",
      "hits with sniper rifle", "hits with pistol", "hits with at/aa", "hits with smg", "hits with shotgun"},
     true},
    {"te",
     {"time with knife", "time with C4", "time with claymore", "time with handgrenade", "time with shockpaddles",
      "time with AT mine"},
     true},
    {"ke",
     {"kills with knife", "kills with C4", "kills with claymore", "kills with handgrenade", "kills with shockpaddles",
      "kills with AT mine"},
     true},
    {"be",
     {"killed by knife", "killed by C4", "killed by claymore", "killed by handgrenade", "killed by shockpaddles",
      "killed by AT mine"},
     true},
    {"cpc", {"cp capture"}, false},
    {"cpa", {"cp assist"}, false},
    {"cpd", {"cp defened"}, false},
    {"ka", {"kill assist"}, false},
    {"he", {"heal"}, false},
    {"riv", {"revive"}, false},
    {"rsp", {"resupply"}, false},
    {"tre", {"target enemy"}, false},
    {"drs", {"driver special"}, false},
    {"drka", {"driver kill assist"}, false},
    {"tmkl", {"team kill"}, false},
    {"tmdg", {"team damage"}, false},
    {"tmvd", {"team vehicle damage"}, false},
    {"su", {"suicide"}, false},
    {"ks", {"kill streak"}, false},
    {"ds", {"death streak"}, false},
    {"mvns", {"my victim name"}, false},
    {"mvks", {"my victim kills"}, false},
    {"vmns", {"victimized me name"}, false},
    {"vmks", {"victimized me kills"}, false},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string& fetchHost() {
    static std::string host = "localhost";
    return host;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

void PlayerStatKey::set(const std::string& value) {
    if (type == 0) {
        const long long v = std::strtoll(value.c_str(), nullptr, 10);
        intValue = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    } else if (type == 1) {
        textValue = value;
    }
}

IBase* PlayerStatsManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerStatsManager>(iid, outer);
}

PlayerStatsManager::PlayerStatsManager() {
    m_keys.reserve(KeyCount);
    for (const Family& f : Table) {
        int digit = 0;
        for (const char* name : f.names) {
            PlayerStatKey k;
            k.key = f.numbered ? std::string(f.stem) + std::to_string(digit++) : std::string(f.stem);
            k.name = name;
            m_keys.push_back(std::move(k));
        }
    }
    // The host name is the one text statistic.
    m_keys[9].type = 1;
    m_keys[9].textValue = "undefined";
}

IBase* PlayerStatsManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPlayerStatsManager ? this : nullptr;
}

bool PlayerStatsManager::connect() {
    m_connected = true;
    return true;
}

void PlayerStatsManager::disconnect() {
    m_download.cancel();
    m_connected = false;
    m_updating = false;
}

std::string PlayerStatsManager::getFetchAddress() const {
    // The player part and the query suffix stay empty: nothing gives them a value.
    return "http://" + fetchHost() + "/kzr/getplayerinfo.aspx?pid=";
}

void PlayerStatsManager::setFetchHost(const std::string& host) { fetchHost() = host; }

bool PlayerStatsManager::update() {
    if (!isConnected() || isUpdating()) return false;
    if (!m_download.get(getFetchAddress(), true)) return false;
    m_updating = true;
    return true;
}

void PlayerStatsManager::downloadCallback(const std::string& reply) {
    m_updating = false;
    if (reply.find(',') == std::string::npos) return;
    std::size_t start = 0;
    for (PlayerStatKey& k : m_keys) {
        const std::size_t comma = reply.find(',', start);
        k.set(reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

PlayerStatKey* PlayerStatsManager::findKey(const std::string& key) {
    for (PlayerStatKey& k : m_keys)
        if (equalNoCase(k.key, key)) return &k;
    return nullptr;
}

} // namespace kelo::ruv
