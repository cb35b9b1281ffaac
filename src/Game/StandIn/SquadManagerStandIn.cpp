#include "Game/StandIn/SquadManagerStandIn.h"

#include "Core/Base.h"
#include "Game/GameLogic/ISquadManager.h"

namespace kelo::ruv {

namespace {

class SquadManagerStandIn final : public IBase, public ISquadManager {
    KZR_IMPLEMENT_REFCOUNT

public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_ISquadManager ? static_cast<IBase*>(this) : nullptr;
    }
    ISquad* getSquadInfo(int, int) override { return nullptr; }
    bool addToSquad(int, int, int) override { return false; }
    bool removeFromSquad(int, int, int, bool) override { return false; }
    bool setCommander(int, int) override { return false; }
    int popNextCommanderApplicant(int) override { return -1; }
    bool setSquadName(int, int, int, const std::string&, bool) override { return false; }
};

} // namespace

void getSquadManagerClass(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_SquadManager, "kelo.ruv.SquadManager.StandIn", &createInstanceOf<SquadManagerStandIn>});
}

} // namespace kelo::ruv
