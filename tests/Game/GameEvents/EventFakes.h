#pragma once
// Fakes of the game-rule managers that the event handlers reach: each records its calls
// as text ("addToSquad 1 3 5") and answers from a few fields. Also a bus listener that
// copies the data records of the events posted by id, with their sizes.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/IEventManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "IO/Network/INetworkable.h"

namespace eventfakes {

using namespace kelo::ruv;

// A networkable that only carries its net id.
class FakeNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit FakeNetworkable(std::uint16_t id = 0) { netId = id; }
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
};

inline std::string str(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += " " + std::to_string(v);
    return out;
}

class FakeSquadManager : public ISquadManager {
public:
    ISquad* getSquadInfo(int, int) override { return nullptr; }
    bool addToSquad(int t, int s, int p) override { return log("addToSquad", {t, s, p}); }
    bool removeFromSquad(int t, int s, int p, bool k) override { return log("removeFromSquad", {t, s, p, k}); }
    bool setCommander(int t, int p) override { return log("setCommander", {t, p}); }
    int popNextCommanderApplicant(int) override { return -1; }
    bool setSquadName(int t, int s, int p, const std::string& n, bool f) override {
        calls.push_back("setSquadName" + str({t, s, p}) + " " + n + str({f}));
        return true;
    }
    int getSquadLeader(int t, int s) override {
        auto it = leaders.find(t * 100 + s);
        return it == leaders.end() ? -1 : it->second;
    }
    int getCommander(int t) override {
        auto it = commanders.find(t);
        return it == commanders.end() ? NoCommander : it->second;
    }
    bool inviteToSquad(int t, int s, int p, bool i, bool q) override { return log("inviteToSquad", {t, s, p, i, q}); }
    bool setSquadLeader(int t, int s, int p, bool f) override { return log("setSquadLeader", {t, s, p, f}); }
    bool setIsPrivate(int t, int s, bool v, bool f) override { return log("setIsPrivate", {t, s, v, f}); }
    bool setIsAccepted(int t, int s, bool a, int o, int so, bool f) override {
        return log("setIsAccepted", {t, s, a, o, so, f});
    }
    bool issueSquadOrder(int t, int s, const SquadOrder& o, bool f) override { return order("issueSquadOrder", t, s, o, f); }
    bool issueCommanderOrder(int t, int s, const SquadOrder& o, bool f) override {
        return order("issueCommanderOrder", t, s, o, f);
    }
    bool issueRequest(int t, int s, const SquadOrder& o, bool f) override { return order("issueRequest", t, s, o, f); }
    bool applyForCommander(int t, int p) override { return log("applyForCommander", {t, p}); }
    bool acceptCommander(int t, int p) override { return log("acceptCommander", {t, p}); }
    bool declineCommander(int t, int p) override { return log("declineCommander", {t, p}); }
    bool resignCommander(int t) override { return log("resignCommander", {t}); }
    bool setCommanderToSoldierMode(int p) override { return log("setCommanderToSoldierMode", {p}); }
    bool setCommanderToOverheadCamMode(int p) override { return log("setCommanderToOverheadCamMode", {p}); }
    bool setCommanderOverheadCamZoomMode(int p, bool z) override { return log("setCommanderOverheadCamZoomMode", {p, z}); }
    void sendSquadManagerState(int c) override { log("sendSquadManagerState", {c}); }

    bool log(const char* name, std::initializer_list<int> values) {
        calls.push_back(name + str(values));
        return true;
    }
    bool order(const char* name, int t, int s, const SquadOrder& o, bool f) {
        calls.push_back(name + str({t, s, o.squadOrderType, o.target, int(o.position.x), int(o.b.y), int(o.c.z),
                                    o.accepted, f}));
        return true;
    }
    // Keys team * 100 + squad.
    std::map<int, int> leaders;
    std::map<int, int> commanders;
    std::vector<std::string> calls;
};

// Copies the data of events posted by id on the categories it listens to; sizes by (category, id).
struct DataRecorder : IEventListener {
    struct Posted {
        EventCategory category;
        unsigned int id;
        std::vector<unsigned char> data;
    };
    void handleEvent(EventCategory category, unsigned int id, EventNode*, void* data) override {
        Posted p{category, id, {}};
        auto it = sizes.find({category, id});
        if (data && it != sizes.end()) {
            auto* d = static_cast<const unsigned char*>(data);
            p.data.assign(d, d + it->second);
        }
        posted.push_back(std::move(p));
    }
    template <class T>
    T word(std::size_t i, std::size_t at) const {
        T v;
        std::memcpy(&v, posted.at(i).data.data() + at, sizeof v);
        return v;
    }
    std::map<std::pair<EventCategory, unsigned int>, std::size_t> sizes;
    std::vector<Posted> posted;
};

} // namespace eventfakes
