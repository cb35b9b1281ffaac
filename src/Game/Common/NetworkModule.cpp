#include "Game/Common/NetworkModule.h"

#include "Game/Main/KZREngineSetup.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleStreamType.h"
#include "IO/Network/NetworkableInfo.h"
#include "Game/Common/NetworkManager.h"

namespace kelo::ruv::io {

KZR_DEFINE_CONSOLE_STREAM_TYPE(predictionModeConsole, PredictionMode, "PredictionMode")

} // namespace kelo::ruv::io

KZR_CONSOLE_TYPE(kelo::ruv::io::PredictionMode, kelo::ruv::io::predictionModeConsole)

namespace kelo::ruv::io {

INetworkableInfo* getActiveNetworkableInfo() {
    // The registry hands out its infos as const; the commands are the infos' editors.
    return networkableInfoManager
               ? const_cast<INetworkableInfo*>(networkableInfoManager->getActiveNetworkableInfo())
               : nullptr;
}

namespace {

NetworkManager* theNetworkManager() { return networkManager; }
INetworkableInfoManager* theInfoManager() { return networkableInfoManager; }

void createNewInfo(ConsoleCall& c, INetworkableInfoManager& m) { m.createNewInfo(c.arg<std::string>(0)); }
void deleteInfo(ConsoleCall& c, INetworkableInfoManager& m) { m.deleteInfo(c.arg<std::string>(0)); }

using Net = cmd::Target<&theNetworkManager>;
using Infos = cmd::Target<&theInfoManager>;
using Active = cmd::Target<&getActiveNetworkableInfo>;

constexpr ConsoleDecl networkCommands[] = {
    cmd::group("Network", fullAccess, COCDefault),
    Net::prop<&NetworkManager::getGlobalPredictionMode, &NetworkManager::setGlobalPredictionMode>(
        "globalPredictionMode"),
    cmd::group("NetworkableInfo", fullAccess, COCDefault),
    Infos::custom<&createNewInfo, void, std::string>("createNewInfo"),
    Infos::custom<&deleteInfo, void, std::string>("deleteInfo"),
    Active::method<&INetworkableInfo::setPredictionMode>("setPredictionMode"),
    Active::method<&INetworkableInfo::setBasePriority>("setBasePriority"),
    Active::method<&INetworkableInfo::setIsUnique>("setIsUnique"),
    Active::method<&INetworkableInfo::setForceNetworkableId>("setForceNetworkableId"),
};

ConsoleTable& networkCommandTable() {
    static ConsoleTable table(networkCommands);
    return table;
}

const bool moduleRegistered = [] {
    KZREngineSetup::setModuleFactory("io::NetworkModule", []() -> IModule* { return new NetworkModule(); });
    return true;
}();

} // namespace

IBase* NetworkModule::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer) return this;
    return nullptr;
}

void NetworkModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_NetworkableInfoManager, "kelo.ruv.io.NetworkableInfoManager.Standard",
                       &createInstanceOf<NetworkableInfoManager>});
}

void NetworkModule::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"NetworkableInfoManager", reinterpret_cast<void**>(&networkableInfoManager),
                          IID_INetworkableInfoManager, CID_NetworkableInfoManager, 1});
}

bool NetworkModule::init() {
    networkCommandTable().registerObjects();
    return true;
}

void NetworkModule::close() { networkCommandTable().unregisterObjects(); }

} // namespace kelo::ruv::io
