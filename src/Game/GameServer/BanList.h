#pragma once
// The server's bans: network addresses and player keys, each permanent, for the current
// round, or until a moment in time. The lasting bans live in the ban file
// "settings/banlist.con", one "admin.addAddressToBanList <address> <time>" or
// "admin.addKeyToBanList <key> <time>" line each (time ":<end in seconds since 1970>" or
// "Perm"), rewritten through a temporary file after every change and read back when the
// list is made and at each end of round.
//
// Threads: everything runs on the main thread except isAddressBanned, which the transport
// asks on its receive thread. That answer comes from a guarded set of the IPv4 addresses
// the banned texts resolved to; names are resolved on the main thread only, when a ban is
// added or read and again at each end of round.
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "IO/Network/ProtocolLayer/INetBanList.h"

namespace kelo::ruv {

namespace world {
class IPlayer;
}

class BanList : public io::INetBanList {
public:
    enum Kind : std::int32_t { Timed = 0, Permanent = 1, Round = 2 };
    struct BanInfo {
        std::int64_t time = 0; // a timed ban's end in seconds since 1970; 0 otherwise
        std::int32_t kind = Permanent;
    };
    // Seconds since 1970; resolving an address text (0 on success, as the socket's look-up).
    using Clock = std::int64_t (*)();
    using Resolver = int (*)(const std::string& text, io::ISocket::Address* out);

    // The ban file, relative to the file manager's write path.
    static const char* const banFileName;
    // Sweep length per map and frame.
    static constexpr int SweepPerFrame = 10;
    // Longest accepted time number (about 31 million years): larger ones are refused.
    static constexpr std::int64_t MaxTimeNumber = 1000000000000000LL;

    BanList();
    virtual ~BanList() = default;
    BanList(const BanList&) = delete;
    BanList& operator=(const BanList&) = delete;

    // The one list of the game server: null unless the running game is a game server; the
    // first call makes it and reads the ban file. existing() never makes it.
    static BanList* getInstance();
    static BanList* existing();
    // Test hooks: the clock and the name look-up (null restores the system's).
    static void setClock(Clock clock);
    static void setResolver(Resolver resolver);
    static std::int64_t now();

    // Removes ended timed bans, at most SweepPerFrame examined entries per map; true.
    bool update(float);
    // Round bans end: the list is emptied and the ban file read again (names resolved anew).
    void endOfRound();

    bool addAddressToBanList(const std::string& address, const std::string& time);
    bool addKeyToBanList(const std::string& key, const std::string& time);
    bool removeAddressFromBanList(const std::string& address);
    bool removeKeyFromBanList(const std::string& key);
    void clearBanList();
    // Ban times: "" / "perm" permanent, "round", ":<end>" (the file's form) or a number of
    // seconds from now ("abc" reads as 0: a ban that ends at once). A minus sign, a blank, a
    // double quote, '>', ';', a control character or a number too large is refused (info
    // unchanged).
    static bool parseBanTime(const std::string& text, BanInfo& info);
    static bool isNumeric(const std::string& text);
    // One line per ban, addresses first, each map in byte order. Verbose is the console's
    // form ("IP: a Perm", "Key: k Time Left: 60", " Round"); otherwise the file's form
    // ("a :end", "a Perm", "key:k Perm"), without round bans.
    bool getSimplifiedBanList(std::list<std::string>& lines, bool verbose);
    bool isKeyBanned(const std::string& key);
    // Receive thread: from the guarded address set only.
    bool isAddressBanned(const io::ISocket::Address* address) override;
    bool storeBanList();
    // Reads the ban file back (its two kinds of lines; anything else is skipped with a log
    // line); false when there is no file.
    bool loadBanFile();

    void banPlayer(int playerId, const std::string& time = "");
    void banPlayerKey(int playerId, const std::string& time = "");
    void alertOnBanned(int playerId, const std::string& time);
    void alertOnKicked(int playerId);

    // The administrator's commands: each change writes the ban file.
    std::string consoleBanPlayer(const std::string& player, const std::string& time = "");
    std::string consoleBanPlayerKey(const std::string& player, const std::string& time = "");
    bool consoleAddAddressToBanList(const std::string& address, const std::string& time = "");
    bool consoleAddKeyToBanList(const std::string& key, const std::string& time = "");
    bool consoleRemoveAddressFromBanList(const std::string& address);
    bool consoleRemoveKeyFromBanList(const std::string& key);
    bool consoleClearBanList();
    std::string consoleListBannedAddresses();
    std::string consoleListBannedKeys();

    std::size_t addressCount() const { return m_addresses.size(); }
    std::size_t keyCount() const { return m_keys.size(); }

private:
    struct AddressBan {
        BanInfo info;
        std::uint32_t ip = 0; // network byte order
        bool resolved = false;
    };
    using AddressMap = std::map<std::string, AddressBan>;
    using KeyMap = std::map<std::string, BanInfo>;

    // True for a text that may stand in the ban file as one word.
    static bool isPlainWord(const std::string& text);
    // Not a plain word: logged (without the text), true.
    static bool refusedWord(const char* what, const std::string& text);
    void bannedIpAdd(std::uint32_t ip);
    void bannedIpRemove(std::uint32_t ip);
    void eraseAddress(AddressMap::iterator it);
    template <class Map, class Expired, class Erase>
    static void sweep(Map& map, typename Map::iterator& position, Expired expired, Erase erase);

    AddressMap m_addresses;
    KeyMap m_keys;
    AddressMap::iterator m_addressSweep;
    KeyMap::iterator m_keySweep;
    // The resolved addresses with the number of bans on each; what the receive thread reads.
    std::mutex m_ipMutex;
    std::unordered_map<std::uint32_t, int> m_bannedIps;
};

// The game server's ban list once made (null before).
extern BanList* banList;

} // namespace kelo::ruv
