#include "Game/Persistence/BackendQueries.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace kelo::ruv {

namespace {

// A column's value as a decimal number (0 when missing or without digits), clamped to 32 bits.
int columnNumber(KeyMap& row, const char* name) {
    const KeyMap::Key* k = row.findKey(name);
    if (!k) return 0;
    const long long v = std::strtoll(k->value.c_str(), nullptr, 10);
    return static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
}

// The same for a column by position (the unlock rows are read so).
int columnNumberAt(KeyMap& row, unsigned int column) {
    const KeyMap::Key* k = row.getKey(column);
    if (!k) return 0;
    const long long v = std::strtoll(k->value.c_str(), nullptr, 10);
    return static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
}

BackendReplyReporter replyReporter;

void reportCurrent(IBase* query) {
    if (replyReporter.setCurrent) replyReporter.setCurrent(query);
}

void reportText(BackendReply kind, bool ok, int profileId, const std::string& text) {
    if (replyReporter.text) replyReporter.text(kind, ok, profileId, text);
}

} // namespace

void setBackendReplyReporter(const BackendReplyReporter& reporter) { replyReporter = reporter; }

std::string encodeString(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 0x30 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool PlayerStats::getStats(int profileId, const std::string& query, bool nonBlocking, bool report) {
    if (profileId == 0) return false;
    if (query.find_first_of("\r\n ") != std::string::npos) return false;
    m_profileId = profileId;
    m_report = report;
    if (isUpdating()) cancel();
    m_parser.clear();
    return get(getGameSpyUrl() + "getplayerinfo.aspx?pid=" + std::to_string(profileId) + query, nonBlocking);
}

std::string PlayerStats::getKeyValue(unsigned int map, const std::string& key) {
    KeyMap* m = m_parser.getKeyMap(map);
    KeyMap::Key* k = m ? m->findKey(key) : nullptr;
    return k ? k->value : std::string();
}

void PlayerStats::onGetComplete(const std::string& reply) {
    if (reply.size() > MaxBackendReplyBytes) {
        onGetFailure(ReplyTooLargeError);
        return;
    }
    HTTPRequest::onGetComplete(reply);
    m_parser.parse(reply, KeyParser::TypePlain, nullptr);
    // The scripts get the text whatever the parse gave; rows are read while they handle it.
    if (m_report) {
        reportCurrent(static_cast<IPlayerStats*>(this));
        reportText(BackendReply::Stats, true, m_profileId, reply);
    }
    m_profileId = 0;
}

void PlayerStats::onGetFailure(const std::string& error) {
    HTTPRequest::onGetFailure(error);
    if (m_report) reportText(BackendReply::Stats, false, m_profileId, error);
}

bool PlayerAwards::getAwards(int profileId, bool nonBlocking, bool report) {
    if (profileId == 0) return false;
    m_profileId = profileId;
    m_report = report;
    m_awards.clear();
    if (isUpdating()) cancel();
    m_parser.clear();
    return get(getGameSpyUrl() + "getawardsinfo.aspx?pid=" + std::to_string(profileId), nonBlocking);
}

void PlayerAwards::onGetComplete(const std::string& reply) {
    if (reply.size() > MaxBackendReplyBytes) {
        onGetFailure(ReplyTooLargeError);
        return;
    }
    HTTPRequest::onGetComplete(reply);
    m_parser.parse(reply, KeyParser::TypePlain, nullptr);
    m_awards.clear();
    m_awards.reserve(m_parser.getNumKeyMaps());
    for (unsigned int i = 0; i < m_parser.getNumKeyMaps(); ++i) {
        KeyMap& row = *m_parser.getKeyMap(i);
        m_awards.push_back({columnNumber(row, "award"), columnNumber(row, "level")});
    }
    if (m_report) {
        reportCurrent(static_cast<IPlayerAwards*>(this));
        if (replyReporter.awards) replyReporter.awards(m_profileId, m_awards);
    }
    m_profileId = 0;
}

void PlayerAwards::onGetFailure(const std::string& error) {
    HTTPRequest::onGetFailure(error);
    m_awards.clear();
    if (m_report) reportText(BackendReply::Awards, false, m_profileId, error);
}

bool PlayerUnlocks::getUnlocks(int profileId, bool scriptMode, std::vector<int>& out) {
    if (profileId == 0) return false;
    m_notify = scriptMode;
    m_profileId = profileId;
    m_ownIds.clear();
    m_ids = scriptMode ? &m_ownIds : &out;
    m_ids->clear();
    if (isUpdating()) cancel();
    m_parser.clear();
    const bool started = get(getGameSpyUrl() + "getunlocksinfo.aspx?pid=" + std::to_string(profileId), scriptMode);
    // A blocking reply has come inside get: the caller's list is not held past the call.
    if (!scriptMode) m_ids = nullptr;
    return started;
}

void PlayerUnlocks::onGetComplete(const std::string& reply) {
    if (reply.size() > MaxBackendReplyBytes) {
        onGetFailure(ReplyTooLargeError);
        return;
    }
    HTTPRequest::onGetComplete(reply);
    std::int32_t counters[2] = {0, 0};
    m_parser.parse(reply, KeyParser::TypeUnlocks, counters);
    for (unsigned int i = 0; m_ids && i < m_parser.getNumKeyMaps(); ++i) {
        KeyMap& row = *m_parser.getKeyMap(i);
        const KeyMap::Key* status = row.getKey(1);
        if (status && status->value == "s") m_ids->push_back(columnNumberAt(row, 0));
    }
    if (m_notify) {
        if (replyReporter.unlocks) replyReporter.unlocks(m_profileId, m_ownIds);
        m_profileId = 0;
        m_ownIds.clear();
    }
}

void PlayerUnlocks::onGetFailure(const std::string& error) {
    HTTPRequest::onGetFailure(error);
    reportText(BackendReply::Unlocks, false, m_profileId, error);
    if (m_notify) m_ownIds.clear();
}

bool LeaderBoard::start(const std::string& url, bool nonBlocking) {
    if (isUpdating()) cancel();
    m_parser.clear();
    m_updated = 0;
    m_numPlayers = 0;
    return get(url, nonBlocking);
}

bool LeaderBoard::getLeaderBoard(const std::string& query, bool nonBlocking) {
    return start(getGameSpyUrl() + "getleaderboard.aspx?" + query, nonBlocking);
}

bool LeaderBoard::getLeaderBoardPlayer(int profileId, const std::string& query, bool nonBlocking) {
    return start(getGameSpyUrl() + "getleaderboard.aspx?pid=" + std::to_string(profileId) + "&" + query, nonBlocking);
}

void LeaderBoard::onGetComplete(const std::string& reply) {
    HTTPRequest::onGetComplete(reply);
    std::int32_t counters[2] = {0, 0};
    m_parser.parse(reply, KeyParser::TypeLeaderBoard, counters);
    m_numPlayers = counters[0];
    m_updated = counters[1];
}

bool SearchForPlayer::search(const std::string& nick, bool whereX, bool nonBlocking) {
    if (isUpdating()) cancel();
    m_parser.clear();
    return get(getGameSpyUrl() + "searchforplayers.aspx?nick=" + encodeString(nick) + (whereX ? "&where=x" : "&where=a") +
                   "&sort=a",
               nonBlocking);
}

bool SearchForPlayer::getPlayers(std::vector<Player>& out) {
    for (unsigned int i = 0; i < m_parser.getNumKeyMaps(); ++i) {
        KeyMap& row = *m_parser.getKeyMap(i);
        Player p;
        p.pid = columnNumber(row, "pid");
        if (const KeyMap::Key* nick = row.findKey("nick")) p.nick = nick->value;
        p.score = columnNumber(row, "score");
        out.push_back(std::move(p));
    }
    return true;
}

void SearchForPlayer::onGetComplete(const std::string& reply) {
    HTTPRequest::onGetComplete(reply);
    m_parser.parse(reply, KeyParser::TypePlain, nullptr);
}

IBase* PlayerStats::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerStats>(iid, outer); }
IBase* PlayerAwards::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerAwards>(iid, outer); }
IBase* LeaderBoard::create(unsigned int iid, IBase* outer) { return createInstanceOf<LeaderBoard>(iid, outer); }
IBase* PlayerUnlocks::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerUnlocks>(iid, outer); }
IBase* SearchForPlayer::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<SearchForPlayer>(iid, outer);
}
IBase* PlayerUnlockInfo::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerUnlockInfo>(iid, outer);
}
IBase* PlayerRankInfo::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerRankInfo>(iid, outer);
}

} // namespace kelo::ruv
